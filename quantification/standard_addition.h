#pragma once
// Standard addition: a sample measured alone and with known amounts of the analyte added.
// Its own straight line, response against the added concentration, crosses the
// concentration axis at minus the sample's concentration, so a matrix that changes the
// response changes the slope but not the result:
//   x_E = c0 / c1,
//   s_xE = s(y/x) / c1 sqrt(1/n + ybar^2 / (c1^2 sum (xi - xbar)^2)),
// (the delta method on the fit's covariance, which is this formula for the straight line),
// with the 95 % interval x_E +- t s_xE at n - 2 degrees of freedom.

#include <optional>
#include <span>
#include <string>

#include "quantification/regression.h"

namespace quantification {

struct StandardAdditionResult {
    CalibrationFit fit; // response against the added concentration
    std::optional<double> concentration;
    std::optional<double> standardError; // none without degrees of freedom
    std::optional<double> low, high;     // the 95 % interval
    std::string reason;                  // why there is no concentration
};

// `points`: the added concentration (0 for the sample alone) and the response of each
// injection of one sample.
StandardAdditionResult StandardAddition(std::span<const CalibrationPoint> points);

} // namespace quantification

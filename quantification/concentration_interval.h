#pragma once
// The uncertainty of a concentration read off the curve: its standard error s_x0 and its
// 95 % confidence interval.
//
// For m replicate readings of mean response y0 on a curve f with coefficient covariance V
// (s(y/x)^2 (X'WX)^-1), the concentration x0 = f^-1(y0) has, by the delta method,
//   s_x0 = sqrt(s(y/x)^2 / (m w0) + g' V g) / |f'(x0)|,  g = (1, x0, x0^2),
// where w0 is the weight of a standard at x0 (normalised as the fit's; 1 unweighted). For
// the unweighted straight line this is exactly the textbook
//   s_x0 = s(y/x) / b sqrt(1/m + 1/n + (y0 - ybar)^2 / (b^2 sum (xi - xbar)^2)),
// and for the weighted line its weighted form. The interval is x0 +- t s_x0 with Student's t
// at 97.5 % and n - p degrees of freedom.

#include <cstddef>
#include <optional>

#include "quantification/regression.h"

namespace quantification {

struct ConcentrationInterval {
    double x0 = 0;
    double sx0 = 0;
    double t = 0; // Student's t, 97.5 %, n - p degrees of freedom
    double low = 0, high = 0;
    double HalfWidth() const { return t * sx0; }
};

// None on a curve without degrees of freedom, for a response the curve does not reach, at a
// concentration where the curve is flat, or at or below zero on a weighted curve (no weight).
std::optional<ConcentrationInterval> ReadWithInterval(const CalibrationFit& fit,
                                                      double meanResponse, std::size_t readings);

} // namespace quantification

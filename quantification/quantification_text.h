#pragma once
// The results of a quantification as text: the results CSV that the window saves and
// velmora-tool quantify writes, and the numbers as the window and its page show them.
//
// Results CSV: one row per injection line, in time order, with the header
//   peak,time [s],height [A],area [C],response [A],name,type,concentration [mg/L],
//   found [mg/L],residual [%],excluded,flag,n,response mean [A],response sd [A],
//   response rsd [%],found mean [mg/L],found sd [mg/L],found rsd [%],
//   detection,peak width [s],cut-off [%],height method,response,above baseline,model,
//   excluded peaks,assignment confirmed,min r2,back-calculation [%],
//   lowest back-calculation [%],max rsd [%]
// (the response in amperes for heights, coulombs for areas; the concentrations in the
// list's unit, none in brackets without one). n and the response and found figures are
// those of the row's replicates: their responses, and the concentrations read off the curve
// (for a standard, its back-calculated ones). Empty fields have no value. The last columns
// are the settings the results were computed with, the same on every row
// (quantification_sidecar.h): a reader of the file alone knows how its numbers came about.

#include <optional>
#include <string>

#include "quantification/quantify.h"

namespace quantification {

std::string ResultsCsv(const Quantification& q);

// A figure with `significant` digits in fixed-point notation (12.35, 0.001235, 1235), a
// point as separator; one too small for that with an exponent (1.235e-11); "-" for none.
std::string FormatFigure(std::optional<double> value, int significant = 4);

// A figure with exactly `decimals` digits after the point (percentages); "-" for none.
std::string FormatDecimals(std::optional<double> value, int decimals);

// The explanation of a calibration as one line: "y = c0 + c1 x" with the values, or the
// reason it could not be computed.
std::string CurveText(const CalibrationFit& fit);

} // namespace quantification

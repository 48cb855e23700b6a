#pragma once
// The results of a quantification as text: the results CSV that the window saves and
// velmora-tool quantify writes, and the numbers as the window and its page show them.
//
// Results CSV: one row per injection line, in time order, with the header
//   peak,time,height,area,response,name,type,concentration,found,residual_percent,
//   excluded,flag,n,mean,sd,rsd_percent,unit
// Times in seconds, heights in amperes, areas in coulombs (the response in the unit of its
// kind), concentrations in the list's unit (repeated in the column unit). n, mean, sd and
// rsd_percent are the figures of the row's replicates: the concentrations found for a
// sample, the responses for a standard or blank. Empty fields have no value.

#include <optional>
#include <string>

#include "quantification/quantify.h"

namespace quantification {

std::string ResultsCsv(const Quantification& q);

// A figure with `significant` digits in fixed-point notation (12.35, 0.001235, 1235), a
// point as separator; "-" for no value.
std::string FormatFigure(std::optional<double> value, int significant = 4);

// A figure with exactly `decimals` digits after the point (percentages); "-" for none.
std::string FormatDecimals(std::optional<double> value, int decimals);

// The explanation of a calibration as one line: "y = c0 + c1 x" with the values, or the
// reason it could not be computed.
std::string CurveText(const CalibrationFit& fit);

} // namespace quantification

#pragma once
// The quantification as the operator reads it, in the units of the graph's axes: the
// injection table, the calibration figures and the results table that the window shows,
// the page prints and Copy puts on the clipboard. One set of rows for all three.

#include <string>
#include <vector>

#include "core/units.h"
#include "quantification/quantify.h"

namespace quantification {

// How responses are shown: heights in the current axis's unit, areas in the report's
// charge unit (chosen from the current axis's larger end).
struct ResponseUnit {
    double factor = 1; // base units per shown unit
    std::string text;  // "uA", "uC"
};
ResponseUnit ResponseUnitOf(ResponseKind kind, const AxisRange& currentAxis);

using TextRows = std::vector<std::vector<std::string>>;

// Headings and rows of the injection table: peak, time, height, area, name, type, known,
// found, residual %, flag.
std::vector<std::string> InjectionHeadings(const AxisRange& timeAxis, const AxisRange& currentAxis,
                                           const std::string& unit);
TextRows InjectionRows(const Quantification& q, const AxisRange& timeAxis,
                       const AxisRange& currentAxis);

// Headings and rows of the results: one row per replicate group, standards first, then the
// samples: the mean response and its RSD, the known concentration (standards), the mean of
// the concentrations read off the curve with their SD and RSD, the flag.
std::vector<std::string> ResultHeadings(const std::string& unit, const std::string& responseUnit);
TextRows ResultRows(const Quantification& q, const AxisRange& currentAxis);

// The calibration figures, one line each: model and response, the curve, coefficients
// with standard errors, R^2, s(y/x), LOD, LOQ, standards; or why there is no curve.
std::vector<std::string> CalibrationLines(const Quantification& q, const AxisRange& currentAxis);

// Tab-separated text of headings and rows with CR LF line ends, as a spreadsheet pastes it.
std::string TabSeparated(const std::vector<std::string>& headings, const TextRows& rows);

// Everything, for the clipboard: the figures, the results, the injections.
std::string ClipboardText(const Quantification& q, const AxisRange& timeAxis,
                          const AxisRange& currentAxis);

const char* ModelTitle(Model model);             // "Linear", "Linear through zero", "Quadratic"
const char* WeightingTitle(Weighting weighting); // "None", "1/x", "1/x^2"
// How LOD and LOQ were found: "3.3 and 10 s(y/x) / slope", "3 and 10 SD of 4 blanks / slope".
std::string LimitsMethodText(const Quantification& q);

} // namespace quantification

#pragma once
// The points of a run for a script or a spreadsheet, at the full precision the program
// holds them: every time and current as the shortest decimal that reads back to its stored
// 6-byte real, and the current with the run's shift applied as the program adds it (in
// double), given at the same precision (the shortest decimal of its nearest 6-byte real).
// Seconds and amperes; the point as decimal separator whatever the locale.
//
// CSV: one header row naming the columns with their units, then one row per point, LF line
// ends:
//     time [s],current [A],current with shift [A]
//     0.1,1.2345e-07,2.2345e-07
// JSON: the units, the stored shift and the points as objects:
//     {"units": {"time": "s", "current": "A", "currentWithShift": "A"},
//      "currentShift": 1e-07,
//      "points": [{"time": 0.1, "current": 1.2345e-07, "currentWithShift": 2.2345e-07}]}

#include <span>
#include <string>

#include "core/data_point.h"
#include "core/real6.h"

std::string PointsCsv(std::span<const DataPoint> points, Real6 currentShift);
std::string PointsJson(std::span<const DataPoint> points, Real6 currentShift);

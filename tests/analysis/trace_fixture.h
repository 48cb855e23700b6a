#pragma once
// Small traces and axis ranges for the peak analysis tests, built by hand the way the
// program would hold them: every time and current a stored 6-byte real, every axis range
// what the current-axis texts give ('-1' / '1 uA' and the like).

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "analysis/peak_analysis.h"

namespace fixture {

inline double Stored(double v) {
    return Real6::of(v).value();
}

// The range of an axis typed as lowerNumber / "upperNumber unit", the lower text without a
// unit: values are number x unit factor, decimals follow the larger typed magnitude.
inline AxisRange Axis(double lowerNumber, double upperNumber, double unitFactor, const char* unit) {
    AxisRange r;
    const double factor = Stored(unitFactor);
    r.min = Real6::of(lowerNumber * factor);
    r.max = Real6::of(upperNumber * factor);
    r.maxAbs = Real6::of(std::max(std::fabs(r.min.value()), std::fabs(r.max.value())));
    const double m = std::max(std::fabs(lowerNumber), std::fabs(upperNumber));
    r.decimals = m < 1 ? 4 : m < 10 ? 3 : m < 100 ? 2 : m < 1000 ? 1 : 0;
    r.unitFactor = Real6::of(factor);
    r.unitText = unit;
    return r;
}

inline AxisRange TimeAxis100s() {
    return Axis(0, 100, 1, "s");
} // '0' / '100 s'
inline AxisRange CurrentAxis1uA() {
    return Axis(-1, 1, 1e-6, "uA");
} // '-1' / '1 uA'

// Samples one second apart from time 0, currents given in units of `scale` amperes.
inline std::vector<DataPoint> EverySecond(const std::vector<double>& currents, double scale) {
    std::vector<DataPoint> points;
    for (std::size_t i = 0; i < currents.size(); ++i)
        points.push_back({Real6::of(static_cast<double>(i)), Real6::of(currents[i] * scale)});
    return points;
}

inline analysis::PeakInputs Inputs(std::span<const DataPoint> points, const AxisRange& current,
                                   std::uint16_t method = analysis::maximumValueMethod,
                                   double width = 10, double cutOff = 10, double shift = 0) {
    analysis::PeakInputs in;
    in.points = points;
    in.currentShift = Real6::of(shift);
    in.timeRange = TimeAxis100s();
    in.currentRange = current;
    in.peakWidth = Real6::of(width);
    in.cutOffLevel = Real6::of(cutOff);
    in.method = method;
    return in;
}

inline std::string Header(const std::string& time, const std::string& current,
                          const std::string& charge) {
    return "Peak\tTime\tHeight\tArea\r\nnumber\t[" + time + "]\t[" + current + "]\t[" + charge +
           "]\r\n---------\t---------\t---------\t---------\r\n";
}

} // namespace fixture

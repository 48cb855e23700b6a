#include "graph/graph_readings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/number_text.h"
#include "core/rounding.h"

namespace graph {

double TimeAtX(int x, const Rect& plot, const AxisRange& timeAxis) {
    const double tMin = timeAxis.min.value();
    return static_cast<double>(x - plot.left) / (plot.right - plot.left) *
               (timeAxis.max.value() - tMin) +
           tMin;
}

int FindSampleAt(std::span<const DataPoint> points, double tClick, double firstStep) {
    const int n = static_cast<int>(points.size());
    if (n == 0)
        return -1;
    double pos = n - 1;
    double step = firstStep;
    int dir = -1;
    int i = n - 1;
    for (int halving = 0; halving < 14; ++halving) {
        step /= 2;
        pos += dir * step;
        i = std::clamp(RoundHalfAway(pos), 0, n - 1);
        dir = tClick > points[i].time.value() ? +1 : -1;
    }
    return i;
}

int CursorXFor(double t, const Rect& plot, const AxisRange& timeAxis) {
    const double tMin = timeAxis.min.value();
    const double offset = (t - tMin) * (plot.right - plot.left) / (timeAxis.max.value() - tMin);
    // Offsets beyond any screen are cut before rounding, so the sum cannot overflow.
    return std::clamp(plot.left + RoundHalfAway(std::clamp(offset, -1e6, 1e6)), -32000, 32000);
}

double CurrentAtY(int y, const Rect& plot, const AxisRange& currentAxis) {
    const double iMax = currentAxis.max.value();
    return iMax - (iMax - currentAxis.min.value()) * (y - plot.top) /
                      static_cast<double>(plot.bottom - plot.top);
}

double ChargeBetween(std::span<const DataPoint> points, int first, int second, double shift) {
    int lo = std::min(first, second);
    int hi = std::max(first, second);
    lo = std::max(lo, 0);
    hi = std::min(hi, static_cast<int>(points.size()) - 1);
    double q = 0;
    for (int k = lo; k < hi; ++k) {
        const double dt = points[k + 1].time.value() - points[k].time.value();
        q += dt * (points[k].current.value() + points[k + 1].current.value() + 2 * shift) / 2;
    }
    return q;
}

namespace {
struct ChargeUnit {
    double factor;
    const char* text;
};
constexpr ChargeUnit chargeUnits[] = {
    {1, " C"}, {1e-3, " mC"}, {1e-6, " uC"}, {1e-9, " nC"}, {1e-12, " pC"},
};
} // namespace

std::string ChargeText(double coulombs) {
    const double magnitude = std::fabs(coulombs);
    const ChargeUnit* unit = &chargeUnits[std::size(chargeUnits) - 1];
    for (const ChargeUnit& row : chargeUnits)
        if (row.factor <= magnitude) {
            unit = &row;
            break;
        }
    // To the twelve significant digits a 6-byte real holds before deciding the decimals, so
    // a charge of exactly 10 or 100 in its unit is not taken for more by the last bit of a
    // division in double (1e-5 / 1e-6 is 10.000000000000002).
    const double inUnit =
        ReadPointNumber(PointScientific(coulombs / unit->factor, 11)).value_or(0.0);
    // Written as an axis value in a unit of factor 1, so the charge is rounded as every
    // other value on screen.
    AxisRange shown;
    shown.unitFactor = Real6::of(1);
    shown.decimals = std::fabs(inUnit) > 100 ? 1 : std::fabs(inUnit) > 10 ? 2 : 3;
    return FormatInAxisUnit(inUnit, shown) + unit->text;
}

} // namespace graph

/*
 * Formats numbers for editing and supplies the period limits as Real6 values. Both number forms go
 * through FormatInAxisUnit, and the range check and the raising of a period use the same limit
 * functions.
 */
#include "settings/dialog_texts.h"

#include <cmath>

namespace settings {

std::string FirstChars(std::string_view text, std::size_t count) {
    return std::string(text.substr(0, count));
}

std::string FixedPointText(double value, int decimals) {
    // A unit factor of 1 leaves the value unscaled, so the axis formatter serves for plain
    // numbers.
    AxisRange plain;
    plain.unitFactor = Real6::of(1.0);
    plain.decimals = static_cast<std::uint8_t>(decimals);
    return FormatInAxisUnit(value, plain);
}

std::string ShiftInAxisUnit(Real6 shift, const AxisRange& currentAxis) {
    // An axis that never parsed has no unit factor; show the shift in amperes rather than
    // dividing by zero.
    if (currentAxis.unitFactor.isZero())
        return FixedPointText(shift.value(), currentAxis.decimals);
    return FormatInAxisUnit(shift.value(), currentAxis);
}

Real6 ShortestTypedPeriod() {
    return Real6::of(0.05);
}
Real6 LongestPeriod() {
    return Real6::of(100.0);
}
Real6 ShortestPeriod() {
    return Real6::of(0.055);
}

bool PeriodInTypedRange(Real6 period) {
    return period.value() >= ShortestTypedPeriod().value() &&
           period.value() <= LongestPeriod().value();
}

Real6 RaisedToShortestPeriod(Real6 period) {
    // A typed 0.05 passes PeriodInTypedRange but becomes 0.055 here.
    return period.value() < ShortestPeriod().value() ? ShortestPeriod() : period;
}

} // namespace settings

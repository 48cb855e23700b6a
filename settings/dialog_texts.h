#pragma once
// Small pieces shared by the settings dialogs: how much of a typed text is read, and the
// fixed-point forms in which numbers are shown for editing.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/real6.h"
#include "core/units.h"

namespace settings {

// A value text fills a 21-byte record field, so only its first 20 characters are read; a
// description text fills a 64-byte field.
constexpr std::size_t valueTextLength = 20;
constexpr std::size_t descriptionTextLength = 63;

std::string FirstChars(std::string_view text, std::size_t count);

// The value in fixed point with `decimals` digits, halves away from zero, as every number
// the operator edits is shown (the period with two decimals).
std::string FixedPointText(double value, int decimals);

// The current shift as edited: in the current axis's unit with the axis's decimals, no unit.
std::string ShiftInAxisUnit(Real6 shift, const AxisRange& currentAxis);

// The period limits the operator may type, in seconds, and the shortest period the sampling
// timer is run at. Compared as 6-byte reals, so that typing exactly "0.05" or "100" passes.
Real6 ShortestTypedPeriod(); // 0.05
Real6 LongestPeriod();       // 100
Real6 ShortestPeriod();      // 0.055
bool PeriodInTypedRange(Real6 period);
// The period raised to the shortest one the timer runs at.
Real6 RaisedToShortestPeriod(Real6 period);

} // namespace settings

#pragma once
// The arithmetic of a run's time base, kept apart from the main window so it can be checked
// on its own: the averaging window of a sampling step, the window timer's interval, and
// differences of the timer module's millisecond clock.
//
// The clock is a 32-bit count that wraps (after 49.7 days of the module's uptime); only the
// difference of two readings means anything. Every time difference of a run is therefore
// taken modulo the wrap, so a run that spans the wrap keeps an even time axis instead of
// jumping by 49.7 days.

#include <cstdint>

namespace run {

// One full turn of the millisecond clock, in seconds.
inline constexpr double clockTurnSeconds = 4294967.296;

// The clock reading in seconds (count / 1000.0).
double ClockSeconds(std::int32_t milliseconds);

// now - then, both clock readings in seconds, within half a turn of the clock (so, for any
// run shorter than 24.8 days, the true time between them).
double SecondsBetween(double thenSeconds, double nowSeconds);

// How long a measuring step averages: min(round(damping x period x 4.0), 2000) ms, with the
// damping in percent and the period in seconds; at most four tenths of the period, never
// above 2 s. A window of 0 still converts until the clock moves on.
std::int32_t AveragingWindowFor(int dampingPercent, double periodSeconds);

// The averaging window while paused or in standby.
inline constexpr std::int32_t pausedAveragingWindow = 200;
// The window timer's interval while paused or in standby, milliseconds.
inline constexpr int pausedTimerInterval = 300;

// The window timer's interval at the measurement period: round(period x 1000) ms, at least
// 1 ms (a period the dialogs would refuse never makes the timer fire without pause).
int TimerIntervalFor(double periodSeconds);

// Whether an averaging loop that started at clock count t0 has run past its window: the
// difference taken in 32 bits as the module counts, compared signed.
bool AveragingWindowPassed(std::int32_t t0, std::int32_t now, std::int32_t windowMilliseconds);

} // namespace run

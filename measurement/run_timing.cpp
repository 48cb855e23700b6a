/*
 * Turns clock counts, periods and damping into the seconds, windows and intervals that time a run.
 */
#include "measurement/run_timing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/rounding.h"

namespace run {

double ClockSeconds(std::int32_t milliseconds) {
    return milliseconds / 1000.0;
}

double SecondsBetween(double thenSeconds, double nowSeconds) {
    // The nearest representative of the difference modulo one turn of the clock.
    return std::remainder(nowSeconds - thenSeconds, clockTurnSeconds);
}

std::int32_t AveragingWindowFor(int dampingPercent, double periodSeconds) {
    // Damping 50 at a 2 s period gives 400 ms; 100 at 10 s gives 4000, cut to 2000.
    return std::min(RoundHalfAway(dampingPercent * periodSeconds * 4.0), std::int32_t{2000});
}

int TimerIntervalFor(double periodSeconds) {
    return std::max(RoundHalfAway(periodSeconds * 1000.0), std::int32_t{1});
}

bool AveragingWindowPassed(std::int32_t t0, std::int32_t now, std::int32_t windowMilliseconds) {
    // Subtracting unsigned keeps the wrap defined, where signed overflow would not be: from
    // 2147483647 to -2147483648 is 1 ms.
    const auto elapsed =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(t0));
    return elapsed > windowMilliseconds;
}

} // namespace run

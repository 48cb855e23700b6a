#pragma once
// Rounding of reals to integers: to the nearest integer, halves away from zero, as every
// mapping, window and count of the program rounds. Values beyond the 32-bit range saturate
// (a sample far off the axes must still give a valid coordinate, never undefined behaviour).
#include <cmath>
#include <cstdint>
#include <limits>

inline std::int32_t RoundHalfAway(double v) {
    const double r = std::round(v);
    if (!(r > std::numeric_limits<std::int32_t>::min())) // also NaN
        return std::isnan(r) ? 0 : std::numeric_limits<std::int32_t>::min();
    if (r >= std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(r);
}

#include "core/fixed_point.h"

#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <cmath>

std::string RoundedFixedPoint(std::string digits, int exponent, int decimals) {
    // Position of the first dropped digit within `digits`.
    const long keep = static_cast<long>(exponent) + 1 + decimals;
    bool carry = false;
    if (keep < 0) {
        digits.clear(); // everything lies below half a unit of the last place
    } else if (keep < static_cast<long>(digits.size())) {
        carry = digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
    }
    // Propagate the carry from the last kept digit upwards; a carry out of the first digit
    // adds a new leading 1 (9.96 -> 10.0).
    for (auto i = static_cast<long>(digits.size()) - 1; carry && i >= 0; --i) {
        auto& d = digits[static_cast<std::size_t>(i)];
        if (d == '9') {
            d = '0';
        } else {
            ++d;
            carry = false;
        }
    }
    if (carry) {
        digits.insert(digits.begin(), '1');
        ++exponent;
    }
    // Place the digits on the grid 10^(intDigits-1) .. 10^-decimals.
    const int intDigits = std::max(exponent + 1, 1);
    std::string grid(static_cast<std::size_t>(intDigits + decimals), '0');
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const long at = static_cast<long>(intDigits - 1 - exponent) + static_cast<long>(i);
        if (at >= 0 && at < static_cast<long>(grid.size()))
            grid[static_cast<std::size_t>(at)] = digits[i];
    }
    // Leading zeros of the digits beyond the first integer place are not shown.
    const std::size_t firstShown =
        std::min(grid.find_first_not_of('0'), static_cast<std::size_t>(intDigits - 1));
    grid.erase(0, firstShown);
    const auto integerPart = static_cast<std::size_t>(intDigits) - firstShown;
    if (decimals == 0)
        return grid;
    return grid.substr(0, integerPart) + "." + grid.substr(integerPart);
}

std::string NonFiniteText(double value) {
    if (std::isnan(value))
        return "nan";
    return value < 0 ? "-inf" : "inf";
}

std::string SignificantFixedPoint(double magnitude, int decimals) {
    constexpr int significant = 12;
    // d.ddddddddddde+XX: twelve significant digits, correctly rounded by the C library.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", significant - 1, magnitude);
    std::string digits;
    const char* p = buffer;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits.push_back(*p);
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    return RoundedFixedPoint(digits, exponent, decimals);
}

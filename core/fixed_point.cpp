#include "core/fixed_point.h"

#include <algorithm>
#include <charconv>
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

void AppendSignificantFixedPoint(std::string& out, double magnitude, int decimals) {
    constexpr int significant = 12;
    // The magnitude as 12 significant digits d0.d1...d11 x 10^exponent, correctly rounded.
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific,
                                   significant - 1);
    char digits[significant];
    int count = 0;
    const char* c = buf;
    for (; c < res.ptr && *c != 'e'; ++c)
        if (*c != '.' && count < significant)
            digits[count++] = *c;
    int exponent = 0;
    std::from_chars(c + 1 + (c[1] == '+' ? 1 : 0), res.ptr, exponent);

    // The digits of magnitude x 10^decimals up to its units digit, "scaled": a carried
    // leading 1 when rounding turned all kept digits to 0, the first `kept` of `digits`
    // rounded at the next one (halves away from zero), then zeros where the 12 digits run out.
    const int keep = exponent + 1 + decimals;
    const int kept = std::clamp(keep, 0, significant);
    bool carried = false;
    if (keep >= 0 && keep < significant && digits[keep] >= '5') {
        int pos = keep - 1;
        while (pos >= 0 && digits[pos] == '9')
            digits[pos--] = '0';
        if (pos >= 0)
            ++digits[pos];
        else
            carried = true;
    }
    const int zeros = std::max(keep - significant, 0);
    const int length = int{carried} + kept + zeros;
    // Padded with leading zeros to at least one digit before the point.
    const int padding = std::max(decimals + 1 - length, 0);
    const auto scaledAt = [&](int k) {
        k -= padding;
        if (k < 0)
            return '0';
        if (carried && k-- == 0)
            return '1';
        return k < kept ? digits[k] : '0';
    };
    const int total = padding + length, point = total - decimals;

    int first = 0; // the integer part without its leading zeros, "0" when nothing is left
    while (first < point && scaledAt(first) == '0')
        ++first;
    if (first == point)
        out += '0';
    for (int k = first; k < point; ++k)
        out += scaledAt(k);
    if (decimals > 0) {
        out += '.';
        for (int k = point; k < total; ++k)
            out += scaledAt(k);
    }
}

std::string SignificantFixedPoint(double magnitude, int decimals) {
    std::string text;
    AppendSignificantFixedPoint(text, magnitude, std::max(decimals, 0));
    return text;
}

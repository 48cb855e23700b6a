#include "datafile/fixed_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Extra digits printed beyond the kept ones. printf writes the exact binary value correctly
// rounded, so 30 more digits always show on which side of a half the value lies: a double
// that is not exactly a half differs from one by far more than 10^-30 of the last kept digit.
constexpr int guardDigits = 30;

} // namespace

std::string FormatFixed(double value, int decimals, int width) {
    decimals = std::clamp(decimals, 0, 20);
    std::string text;
    if (!std::isfinite(value)) {
        text = std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    } else {
        const double magnitude = std::fabs(value);
        // The largest double has 309 integer digits; 20 + 30 more after the point fit too.
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals + guardDigits, magnitude);
        std::string digits(buffer);

        const std::size_t point = digits.find('.');
        const bool roundUp = digits[point + 1 + static_cast<std::size_t>(decimals)] >= '5';
        digits.resize(decimals > 0 ? point + 1 + static_cast<std::size_t>(decimals) : point);
        if (roundUp) {
            // Carry from the last kept digit leftwards; a carry out of the first digit adds
            // a new leading 1 (9.96 -> 10.0).
            std::size_t i = digits.size();
            bool carry = true;
            while (carry && i > 0) {
                --i;
                if (digits[i] == '.')
                    continue;
                if (digits[i] == '9') {
                    digits[i] = '0';
                } else {
                    ++digits[i];
                    carry = false;
                }
            }
            if (carry)
                digits.insert(digits.begin(), '1');
        }
        text = value < 0 ? "-" + digits : digits;
    }
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

#include "datafile/fixed_format.h"

#include <algorithm>
#include <cmath>

#include "core/fixed_point.h"
#include "core/number_text.h"

namespace {

// Extra digits printed beyond the kept ones. to_chars writes the exact binary value correctly
// rounded, so 30 more digits always show on which side of a half the value lies: a double
// that is not exactly a half differs from one by far more than 10^-30 of the last kept digit.
constexpr int guardDigits = 30;

} // namespace

std::string FormatFixed(double value, int decimals, int width) {
    decimals = std::clamp(decimals, 0, 20);
    std::string text;
    if (!std::isfinite(value)) {
        text = NonFiniteText(value);
    } else {
        // The exact expansion as digits with the power of ten of the first one; the point
        // whatever the desktop's language.
        std::string digits = PointFixed(std::fabs(value), decimals + guardDigits);
        const auto point = static_cast<int>(digits.find('.'));
        digits.erase(static_cast<std::size_t>(point), 1);
        text = RoundedFixedPoint(std::move(digits), point - 1, decimals);
        if (value < 0)
            text.insert(text.begin(), '-');
    }
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

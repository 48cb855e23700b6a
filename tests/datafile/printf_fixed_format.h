#pragma once
// The text export's number formatter as it was before the integer one: the exact decimal
// expansion printed by snprintf with 30 guard digits, then rounded on those digits. Kept here
// only to compare the two over many values; it prints with the C locale's point whatever
// locale the program runs in (the folder's second run has a German desktop's numbers).
#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/fixed_point.h"

inline std::string PrintfFormatFixed(double value, int decimals, int width = 0) {
    constexpr int guardDigits = 30;
    decimals = std::clamp(decimals, 0, 20);
    std::string text;
    if (!std::isfinite(value)) {
        text = NonFiniteText(value);
    } else {
        char buffer[400];
        static const locale_t cNumbers = newlocale(LC_NUMERIC_MASK, "C", nullptr);
        const locale_t before = uselocale(cNumbers);
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals + guardDigits, std::fabs(value));
        uselocale(before);
        std::string digits(buffer);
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

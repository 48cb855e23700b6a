/*
 * Converts between volts and converter codes, picks a range for a value, and writes range names
 * for people. The functions hold no state and do not throw errors of their own: odd input gives a
 * defined fallback, such as the zero code, the last range or the unchanged name. Rewriting a
 * device's name reads its number and unit back to a plain value and then formats that value like
 * any other.
 */
#include "instrument/ranges.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/number_text.h"

namespace ranges {

std::uint16_t VoltsToCode(double volts, double fullScale) {
    // The negated test also catches a NaN full scale. NaN must not reach the cast below, where its
    // conversion to an integer is undefined.
    if (!(fullScale > 0) || std::isnan(volts))
        return static_cast<std::uint16_t>(codeZero);
    // With a full scale of 2 V, 0.5 V gives 32768 + 0.25 * 32768 = 40960. Exactly +2 V gives
    // 65536, one too many for 16 bits, so the ends are clamped before the cast.
    const double code = std::round(codeZero + volts / fullScale * codesPerHalfScale);
    if (code <= 0)
        return 0;
    if (code >= 65535)
        return 65535;
    return static_cast<std::uint16_t>(code);
}

double CodeToVolts(double code, double fullScale) {
    return (code - codeZero) / codesPerHalfScale * fullScale;
}

// An empty list gives 0, which is then no valid index. NaN fails each comparison and ends at the
// last limit.
std::size_t SmallestCovering(std::span<const double> limits, double value) {
    const double magnitude = std::fabs(value);
    for (std::size_t i = 0; i < limits.size(); ++i)
        if (magnitude <= limits[i] * (1.0 + 1e-9))
            return i;
    return limits.empty() ? 0 : limits.size() - 1;
}

std::string WithPrefix(double value, std::string_view unit) {
    static constexpr struct {
        double scale;
        const char* prefix;
    } prefixes[] = {{1e9, "G"},  {1e6, "M"},  {1e3, "k"},  {1.0, ""},
                    {1e-3, "m"}, {1e-6, "u"}, {1e-9, "n"}, {1e-12, "p"}};
    const double magnitude = std::fabs(value);
    double scale = 1.0;
    const char* prefix = "";
    if (magnitude > 0) {
        scale = 1e-12;
        prefix = "p";
        // Scales run from large to small, so the first that fits is the largest: 0.024 stops at
        // 1e-3 and becomes 24 with "m". The tolerance keeps a value just under a decade by
        // rounding from falling to the next smaller prefix. Anything below 1e-12 keeps "p", and
        // zero skips the search and has no prefix.
        for (const auto& p : prefixes)
            if (magnitude >= p.scale * (1.0 - 1e-9)) {
                scale = p.scale;
                prefix = p.prefix;
                break;
            }
    }
    return PointGeneral(value / scale, 3) + " " + prefix + std::string(unit);
}

std::string ReadableRangeName(std::string_view name) {
    const std::size_t numberEnd = name.find_first_not_of("0123456789.");
    if (numberEnd == 0 || numberEnd == std::string_view::npos)
        return std::string(name);
    const std::optional<double> number = ReadPointNumber(name.substr(0, numberEnd));
    std::string_view unit = name.substr(numberEnd);
    while (unit.starts_with(' '))
        unit.remove_prefix(1);
    static constexpr struct {
        char prefix;
        double scale;
    } prefixes[] = {{'p', 1e-12}, {'n', 1e-9}, {'u', 1e-6}, {'m', 1e-3}, {'k', 1e3}};
    double scale = 1.0;
    // A letter counts as a prefix only when more follows it, so a unit is never emptied here.
    // "24000uA" splits into 24000 and "uA", and with 1e-6 taken off becomes 0.024 in "A".
    for (const auto& p : prefixes)
        if (unit.size() > 1 && unit.front() == p.prefix) {
            scale = p.scale;
            unit.remove_prefix(1);
            break;
        }
    if (!number || (unit != "A" && unit != "V" && unit != "A/V"))
        return std::string(name);
    const std::string readable = WithPrefix(*number * scale, unit);
    const auto compact = [](std::string_view text) {
        std::string c(text);
        std::erase(c, ' ');
        return c;
    };
    // Spaces are ignored in the comparison, so a name that differs only in spacing is not repeated
    // in brackets.
    return compact(readable) == compact(name) ? readable
                                              : readable + " (" + std::string(name) + ")";
}

} // namespace ranges

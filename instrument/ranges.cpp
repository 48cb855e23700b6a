/*
 * Converts between volts and converter codes, picks a range index for a value and words a value
 * with its SI prefix. No function keeps state. The two conversions share one scale, so CodeToVolts
 * undoes VoltsToCode to within half a step unless the code was clamped.
 */
#include "instrument/ranges.h"

#include <cmath>

#include "core/number_text.h"

namespace ranges {

std::uint16_t VoltsToCode(double volts, double fullScale) {
    // The negated test also catches a NaN full scale; both cases give the code of 0 V.
    if (!(fullScale > 0) || std::isnan(volts))
        return static_cast<std::uint16_t>(codeZero);
    const double code = std::round(codeZero + volts / fullScale * codesPerHalfScale);
    if (code <= 0)
        return 0;
    // Volts equal to the full scale come to 65536, one more than 16 bits hold.
    if (code >= 65535)
        return 65535;
    return static_cast<std::uint16_t>(code);
}

double CodeToVolts(double code, double fullScale) {
    return (code - codeZero) / codesPerHalfScale * fullScale;
}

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
    // Zero would reach none of the scales and end up with the prefix p, so it keeps the plain
    // unit.
    if (magnitude > 0) {
        scale = 1e-12;
        prefix = "p";
        for (const auto& p : prefixes)
            if (magnitude >= p.scale * (1.0 - 1e-9)) {
                scale = p.scale;
                prefix = p.prefix;
                break;
            }
    }
    return PointGeneral(value / scale, 3) + " " + prefix + std::string(unit);
}

} // namespace ranges

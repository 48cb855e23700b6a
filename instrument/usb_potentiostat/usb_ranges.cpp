/*
 * Holds the device's range tables and the arithmetic from its microampere readings to input volts
 * and codes. RangeFactor is the link: both the reading conversion and the choice of a current
 * range go through it.
 */
#include "instrument/usb_potentiostat/usb_ranges.h"

#include "instrument/ranges.h"

#include <charconv>
#include <cmath>

namespace usbpot {

// The position in this table is the output module's range number, and the last entry serves as the
// greatest potential, so the order must stay ascending.
const std::vector<NamedRange>& PotentialRanges() {
    static const std::vector<NamedRange> ranges{
        {"1V", 1.0}, {"2V", 2.0}, {"5V", 5.0}, {"10V", 10.0}};
    return ranges;
}

std::vector<NamedRange> CurrentRangesOf(std::string_view variant) {
    constexpr double uA = 1e-6;
    // Matching by prefix accepts a variant with or without its version suffix.
    if (variant.starts_with("nanoAmp"))
        return {{"60nA", 0.06 * uA}, {"100nA", 0.1 * uA}, {"1uA", 1 * uA}, {"10uA", 10 * uA}};
    if (variant.starts_with("microAmp"))
        return {{"1uA", 1 * uA}, {"10uA", 10 * uA}, {"100uA", 100 * uA}, {"1000uA", 1000 * uA}};
    if (variant.starts_with("milliAmp"))
        // The two large ranges reach a little beyond their names.
        return {{"100uA", 100 * uA},
                {"1000uA", 1000 * uA},
                {"12000uA", 12024 * uA},
                {"24000uA", 24048 * uA}};
    return {};
}

double RangeFactor(const NamedRange& currentRange) {
    return currentRange.fullScale / inputRangeVolts;
}

std::size_t CurrentRangeFor(const std::vector<NamedRange>& ranges, double amperes) {
    // The 10uA range has factor 5e-6 and so covers 5 uA; 7 uA therefore takes 100uA.
    std::vector<double> covered;
    for (const NamedRange& r : ranges)
        covered.push_back(RangeFactor(r) * 1.0);
    return ranges::SmallestCovering(covered, amperes);
}

std::size_t PotentialRangeFor(double volts) {
    std::vector<double> limits;
    for (const NamedRange& r : PotentialRanges())
        limits.push_back(r.fullScale);
    return ranges::SmallestCovering(limits, volts);
}

// For example, 5 uA on the 10uA range gives 5e-6 / 5e-6 = 1 V.
double ReadingToVolts(double microamperes, const NamedRange& currentRange) {
    return microamperes * 1e-6 / RangeFactor(currentRange);
}

std::uint16_t VoltsToInputCode(double volts) {
    return ranges::VoltsToCode(volts, inputRangeVolts);
}

std::string FormatNumber(double value, int decimals) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // to_chars writes no terminating zero, so the end pointer sets the length.
    return std::string(buffer, result.ptr);
}

} // namespace usbpot

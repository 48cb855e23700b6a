/*
 * Holds the table of firmware builds, finds entries in it and writes floats the way that firmware
 * does. FindBuild, DefaultBuild and BuildList all read the one list from Builds, whose order from
 * oldest to newest decides which build a search returns. FirmwareFloat stands apart and uses none
 * of it.
 */
#include "rodeostat_builds.h"

#include <cmath>
#include <cstdint>

namespace rodeostat {
namespace {

const std::vector<FirmwareRange> tenVolt{{"1V", 1}, {"2V", 2}, {"5V", 5}, {"10V", 10}};
const std::vector<FirmwareRange> eightVolt{{"1V", 1}, {"2V", 2}, {"4V", 4}, {"8V", 8}};
// The firmware's order, not sorted.
const std::vector<FirmwareRange> nano{{"1uA", 1}, {"10uA", 10}, {"60nA", 0.06}, {"100nA", 0.1}};
const std::vector<FirmwareRange> micro{{"1uA", 1}, {"10uA", 10}, {"100uA", 100}, {"1000uA", 1000}};
const std::vector<FirmwareRange> milli10{
    {"10uA", 10}, {"100uA", 100}, {"1000uA", 1000}, {"10000uA", 10000}};
const std::vector<FirmwareRange> milli24{
    {"100uA", 100}, {"1000uA", 1000}, {"12000uA", 12024}, {"24000uA", 24048}};

Build Make(std::string variant, std::string firmware, const std::vector<FirmwareRange>& volt,
           const std::vector<FirmwareRange>& curr, std::string start, int bits,
           std::string hardware) {
    Build b;
    b.variant = std::move(variant);
    b.firmware = std::move(firmware);
    b.voltRanges = volt;
    b.currRanges = curr;
    b.startCurrRange = std::move(start);
    b.inputBits = bits;
    // Read before the next line moves the string away. An empty hardware version thus means both
    // no electrode switch and no version to answer.
    b.electrodeSwitch = !hardware.empty();
    b.hardwareVersion = std::move(hardware);
    return b;
}

} // namespace

const std::vector<Build>& Builds() {
    // Built once, on the first call, and kept to the end of the program, so the pointers FindBuild
    // returns stay valid.
    static const std::vector<Build> builds{
        // March 2017: the current variant alone.
        Make("nanoAmp", "0.0.0", tenVolt, nano, "10uA", 16, ""),
        Make("microAmp", "0.0.0", tenVolt, micro, "10uA", 16, ""),
        // 2017 to January 2019: with the board's version.
        Make("nanoAmpV0.1", "0.0.4", tenVolt, nano, "10uA", 16, ""),
        Make("microAmpV0.1", "0.0.5", tenVolt, micro, "10uA", 16, ""),
        Make("milliAmpV0.1", "0.0.5", tenVolt, milli24, "1000uA", 16, ""),
        // February 2019 to March 2021: the voltage variant in front.
        Make("AD8250_microAmpV0.1", "0.0.6", tenVolt, micro, "10uA", 16, ""),
        Make("AD8251_microAmpV0.1", "0.0.6", eightVolt, micro, "10uA", 16, ""),
        Make("AD8251_nanoAmpV0.1", "0.0.6", eightVolt, nano, "10uA", 16, ""),
        // March 2021: the V0.2 board, still named V0.1 until FW0.0.7 was fixed.
        Make("10V_microAmpV0.1", "FW0.0.7", tenVolt, micro, "10uA", 16, "HW0.2"),
        Make("10V_microAmpV0.2", "FW0.0.7", tenVolt, micro, "10uA", 16, "V0.2"),
        Make("10V_milliAmpV0.2", "FW0.0.8", tenVolt, milli24, "1000uA", 16, "V0.2"),
        // 2023 on: the ItsyBitsy M4 with its 12-bit input, and the two milliampere boards.
        Make("10V_24MilliAmpV0.2", "FW0.1.0", tenVolt, milli24, "1000uA", 16, "V0.2"),
        Make("10V_10MilliAmpV0.2", "FW0.1.0", tenVolt, milli10, "100uA", 12, "V0.2"),
        Make("10V_microAmpV0.2", "FW0.1.0", tenVolt, micro, "10uA", 12, "V0.2"),
    };
    return builds;
}

const Build* FindBuild(const std::string& variant, const std::string& firmware) {
    const Build* found = nullptr;
    // Runs on past a match so that the last one wins: "10V_microAmpV0.2" without a firmware meets
    // FW0.0.7 first and returns FW0.1.0. A new build therefore belongs at the end of the list.
    for (const Build& b : Builds())
        if (b.variant == variant && (firmware.empty() || b.firmware == firmware))
            found = &b;
    return found;
}

const Build& DefaultBuild() {
    // Dereferenced without a test, so this variant and firmware must stay in the table.
    return *FindBuild("10V_microAmpV0.2", "FW0.1.0");
}

std::string BuildList() {
    std::string list;
    for (const Build& b : Builds())
        list += (list.empty() ? "" : ", ") + b.variant + " " + b.firmware;
    return list;
}

std::string FirmwareFloat(float value) {
    if (std::isnan(value))
        return "NaN";
    std::string out;
    if (value < 0) {
        out += '-';
        value = -value;
    }
    if (std::isinf(value))
        return out + "Infinity";
    // Scaled into [1, 10) first where the value is very large or very small.
    int exponent = 0;
    // 2.5e7 becomes 2.5 with exponent 7 and is written 2.5e7. Without the scaling a large value
    // would not fit the 32-bit integral part below. An exponent left at 0 means that none is
    // written.
    if (value >= 1e7f) {
        while (value >= 10.0f) {
            value /= 10.0f;
            ++exponent;
        }
    } else if (value > 0 && value <= 1e-5f) {
        while (value < 1.0f) {
            value *= 10.0f;
            --exponent;
        }
    }
    std::uint32_t integral = static_cast<std::uint32_t>(value);
    int places = 6;
    std::uint32_t scale = 1000000;
    // Each further integral digit costs one decimal place: 123.456 has three, so four places
    // remain and scale is 10000. The decimals come to 4560 and, without the trailing zero, to
    // "123.456".
    for (std::uint32_t t = integral; t >= 10; t /= 10) {
        scale /= 10;
        --places;
    }
    float rest = (value - static_cast<float>(integral)) * static_cast<float>(scale);
    std::uint32_t decimals = static_cast<std::uint32_t>(rest);
    rest -= static_cast<float>(decimals);
    decimals += static_cast<std::uint32_t>(rest * 2); // rounded half up
    // Rounding can carry into the integral part: the float just below 2 gives decimals of 1000000,
    // which turn into 0 and an integral part of 2. In exponent form a carry to 10 becomes 1 with
    // the next exponent.
    if (decimals >= scale) {
        decimals = 0;
        ++integral;
        if (exponent != 0 && integral >= 10) {
            ++exponent;
            integral = 1;
        }
    }
    while (places > 0 && decimals % 10 == 0) {
        decimals /= 10;
        --places;
    }
    out += std::to_string(integral);
    if (places > 0) {
        std::string digits = std::to_string(decimals);
        // The number has lost its leading zeros, so they are put back: 1.05 ends with decimals 5
        // and two places, which gives "05".
        out += '.' + std::string(static_cast<std::size_t>(places) - digits.size(), '0') + digits;
    }
    if (exponent != 0)
        out += 'e' + std::to_string(exponent);
    return out;
}

} // namespace rodeostat

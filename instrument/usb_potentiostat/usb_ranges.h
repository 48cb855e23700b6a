#pragma once
// The ranges of the open USB potentiostat as the device names them, and how its readings
// become the codes and factors the program's arithmetic expects.
//
// Output: bipolar ranges "1V", "2V", "5V", "10V" of the working-to-reference potential.
// Current: four ranges per hardware variant, named by their full scale in microamperes
// ("1uA" ... "1000uA"; nano- and milliampere variants), readings in microamperes.
//
// The program reads the current as converter volts on the 2.0 V input range times the
// range factor (amperes per volt), and chooses the range for half the current axis. So the
// factor is full scale / 2 V: the device's full scale sits at the input's full scale, and
// a range covers the currents up to factor x 1 V, half its full scale, as on the rig.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace usbpot {

struct NamedRange {
    std::string name; // as the device names it
    double fullScale; // volts or amperes
};

const std::vector<NamedRange>& PotentialRanges();
// The current ranges of a hardware variant ("microAmpV0.1", "nanoAmpV0.1",
// "milliAmpV0.1"; older firmware answers without the version suffix), smallest first;
// empty for a variant this driver does not know.
std::vector<NamedRange> CurrentRangesOf(std::string_view variant);
// The variant assumed until the device has told its own: the common microampere one.
constexpr std::string_view defaultVariant = "microAmpV0.1";

// The program always reads the current on this input range.
constexpr double inputRangeVolts = 2.0;

double RangeFactor(const NamedRange& currentRange); // amperes per volt
// Index of the smallest range that covers the amperes (half its full scale at least);
// the largest when none does.
std::size_t CurrentRangeFor(const std::vector<NamedRange>& ranges, double amperes);
std::size_t PotentialRangeFor(double volts);

// A reading in microamperes as converter volts and as the input's code on its range.
double ReadingToVolts(double microamperes, const NamedRange& currentRange);
std::uint16_t VoltsToInputCode(double volts);

// A number the device accepts and answers with: plain decimal, point as separator.
std::string FormatNumber(double value, int decimals);

} // namespace usbpot

#pragma once
// Arithmetic shared by every implementation of the modules: bipolar 16-bit converter codes
// and the choice of a range for a value.
//
// Codes are offset binary over the full scale F of a range: code 0 is -F, 32768 is 0 V,
// 65535 is one step below +F. A value outside the range gives the nearest end code, as a
// converter saturates.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ranges {

constexpr double codeZero = 32768.0;
constexpr double codesPerHalfScale = 32768.0;

std::uint16_t VoltsToCode(double volts, double fullScale);
// Accepts a mean of codes as well as a single code.
double CodeToVolts(double code, double fullScale);

// Index of the smallest of the ascending limits whose magnitude is at least |value| (with a
// relative tolerance of 1e-9, so a value of exactly a decade is covered by that decade);
// the last index when none covers it.
std::size_t SmallestCovering(std::span<const double> limits, double value);

// A value with the SI prefix that gives it 1 to 3 integer digits, for range names:
// WithPrefix(1e-6, "A/V") is "1 uA/V", WithPrefix(0.5, "V") is "500 mV".
std::string WithPrefix(double value, std::string_view unit);

// A device's range name as a person writes it: "24000uA" is "24 mA (24000uA)", the device's own
// name beside it where it reads otherwise; "1uA" is "1 uA". A name that is no number with a
// prefixed unit ("auto", "+-10V") stays as it is.
std::string ReadableRangeName(std::string_view deviceName);

} // namespace ranges

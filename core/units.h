#pragma once
// Values with units: the texts the operator types ("100 mV", "1 uA", "500ms", "4.7k") turned
// into Real6 values in base units (seconds, amperes, volts, ohms), the AxisRange derived from
// the two texts of a graph axis, and values written back in an axis's unit.
//
// Every parse routine reports only success or failure; on failure its output is left exactly
// as it was.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/real6.h"
#include "core/text.h"

struct UnitRow {
    std::string name;  // at most 4 characters, case-sensitive
    Real6 factor;      // to the base unit
};
using UnitTable = std::vector<UnitRow>;

const UnitTable& TimeUnits();        // s min h ms us ns ps
const UnitTable& CurrentUnits();     // A mA uA nA pA
const UnitTable& PotentialUnits();   // V mV uV kV
const UnitTable& ResistanceUnits();  // (none) ohm k kohm M Mohm G Gohm

struct AxisRange {
    Real6 min;                // lower text's value, base units
    Real6 max;                // upper text's value, base units
    Real6 maxAbs;             // larger magnitude of min and max
    std::uint8_t decimals = 0;  // 0..4 digits after the point in the axis unit
    Real6 unitFactor;         // factor of the upper text's unit
    CountedString unitText;   // name of the upper text's unit, up to 10 characters

    friend bool operator==(const AxisRange&, const AxisRange&) = default;
};

// Texts come from 21-byte record fields; of a longer text only the first 21 characters count.

// Leading spaces, then exactly one number: [+-] digits [. digits] | . digits, then an optional
// exponent (E or e, [+-], digits). The point is always the decimal separator. The result is
// the 6-byte real nearest to the decimal as written; a number beyond the largest 6-byte real,
// or a non-zero one too small to be anything but zero, is a failure.
bool ReadNumber(std::string_view text, Real6& value);
// Leading spaces, [+-], decimal digits, nothing after them; -32768..32767.
bool ReadInteger(std::string_view text, std::int16_t& value);

bool ParseQuantity(std::string_view text, const UnitTable& table, Real6& value);
bool ParseCurrent(std::string_view text, Real6& amperes);
bool ParsePotential(std::string_view text, Real6& volts);
bool ParseResistance(std::string_view text, Real6& ohms);

bool ParseRange(std::string_view lowerText, std::string_view upperText, const UnitTable& table,
                AxisRange& range);
bool ParseTimeRange(std::string_view lowerText, std::string_view upperText, AxisRange& range);
bool ParseCurrentRange(std::string_view lowerText, std::string_view upperText, AxisRange& range);

// value / unitFactor in fixed point with exactly `decimals` digits after the point (no point
// for 0), no leading spaces, no unit. The quotient is first taken to twelve significant digits
// (what a 6-byte real holds), then rounded to the last shown digit with halves away from zero,
// as the program rounds everywhere: 0.125 with 2 decimals is "0.13", -0.125 is "-0.13". A value
// that rounds to zero is shown without a minus sign.
std::string FormatInAxisUnit(double value, const AxisRange& range);

std::string DateText();  // "1996.05.07"
std::string TimeText();  // "9:05:30"

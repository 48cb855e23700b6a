#pragma once
// The one fixed-point writer of the program's numbers: decimal digits rounded onto the grid
// of a given number of decimals, halves away from zero, the point as separator. Which digits
// a caller hands over decides what is rounded: the values shown in an axis unit hand over the
// twelve significant digits a 6-byte real holds (units.h), the text export the exact decimal
// expansion of the double (datafile/fixed_format.h).

#include <string>

// `digits` are the decimal digits of a magnitude, most significant first, the first standing
// for 10^exponent (leading zeros allowed). Gives them rounded to `decimals` places after the
// point, halves away from zero on the digits given, with exactly `decimals` digits after the
// point (no point for 0) and at least one digit before it. No sign.
std::string RoundedFixedPoint(std::string digits, int exponent, int decimals);

// A finite magnitude (>= 0) taken to the twelve significant digits a 6-byte real holds, then
// rounded to `decimals` places as RoundedFixedPoint does. No sign.
std::string SignificantFixedPoint(double magnitude, int decimals);
// The same appended to `out` (the peak table writes hundreds of numbers into one text).
void AppendSignificantFixedPoint(std::string& out, double magnitude, int decimals);

// The text of a value that is not a finite number: "nan", "inf" or "-inf".
std::string NonFiniteText(double value);

#pragma once
// Numbers of the text export in fixed-point notation: exactly `decimals` digits after the
// point (no point when it is 0), the point as separator, a leading minus sign for a negative
// value, and halves rounded away from zero on the value's exact decimal expansion (0.25 with
// one decimal is "0.3", -0.25 is "-0.3", 0.35, stored just below the half, is "0.3").
//
// The rounding onto the grid is the one of FormatInAxisUnit (core/fixed_point.h); the two
// differ in the digits they round. FormatInAxisUnit first takes the quotient to the twelve
// digits of a 6-byte real and drops the sign of a value that rounds to zero; the export
// rounds the exact double and keeps the sign ("-0.000").
//
// Right-aligned in at least `width` characters: filled with spaces on the left, never cut.

#include <string>

std::string FormatFixed(double value, int decimals, int width = 0);

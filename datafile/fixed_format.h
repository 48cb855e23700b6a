#pragma once
// Numbers of the text export in fixed-point notation: exactly `decimals` digits after the
// point (no point when it is 0), the point as separator, a leading minus sign for a negative
// value, and halves rounded away from zero on the value's exact binary value (0.25 with
// one decimal is "0.3", -0.25 is "-0.3", 0.35, stored just below the half, is "0.3").
//
// The rounding is decided exactly, in integers: a double is m x 2^e with a whole m below
// 2^53, so the value times 10^decimals is m x 5^decimals x 2^(e + decimals), a whole number
// of at most 100 bits shifted by a power of two. Rounding it to a whole number is a shift
// with half of the last dropped place added first. No locale, no multi-precision printing.
//
// The grid's rounding is that of FormatInAxisUnit (core/fixed_point.h); the two differ in the
// digits they round. FormatInAxisUnit first takes the quotient to the twelve digits of a
// 6-byte real and drops the sign of a value that rounds to zero; the export rounds the exact
// double and keeps the sign ("-0.000").
//
// Right-aligned in at least `width` characters: filled with spaces on the left, never cut.

#include <string>

std::string FormatFixed(double value, int decimals, int width = 0);
// The same appended to `out` (the export writes tens of thousands of numbers into one text).
void AppendFixed(std::string& out, double value, int decimals, int width = 0);

#pragma once
// Numbers written in fixed-point notation, as every text of the program shows them: exactly
// `decimals` digits after the point (no point when it is 0), the point as separator, a
// leading minus sign for a negative value, and halves rounded away from zero on the value's
// exact decimal expansion (0.25 with one decimal is "0.3", -0.25 is "-0.3").
//
// Right-aligned in at least `width` characters: filled with spaces on the left, never cut.

#include <string>

std::string FormatFixed(double value, int decimals, int width = 0);

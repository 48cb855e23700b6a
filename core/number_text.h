#pragma once
// Numbers as text with the point as decimal separator, whatever the language of the desktop.
// printf and strtod follow the C library's locale, which Qt switches to the desktop's (a
// German desktop writes "1,000000" and stops reading "1.5" at the point); these go through
// std::to_chars and std::from_chars, which never look at a locale. Each gives exactly what
// printf gives in the "C" locale for the same conversion.

#include <optional>
#include <string>
#include <string_view>

// printf("%.*f", decimals, value).
std::string PointFixed(double value, int decimals);
// printf("%.*g", precision, value).
std::string PointGeneral(double value, int precision);
// printf("%.*e", precision, value).
std::string PointScientific(double value, int precision);

// The whole text as a decimal number ("1.5", "-2e-3"), as strtod reads it in the "C" locale;
// nullopt when it is not one or leaves characters behind. Out-of-range values follow
// from_chars: nullopt.
std::optional<double> ReadPointNumber(std::string_view text);

#pragma once
// Texts between the command line (UTF-8) and the records (single bytes, read as Latin-1).
#include <optional>
#include <string>
#include <string_view>

namespace tool {

// Latin-1 bytes as UTF-8: what the tool prints of a record's texts.
std::string Latin1ToUtf8(std::string_view latin1);

// A UTF-8 argument as the single bytes a record holds: characters of Latin-1 as themselves,
// every other character as '?' (two for one beyond the 16-bit plane, which takes two UTF-16
// units), and every byte that is not part of a valid UTF-8 sequence as '?'.
std::string Utf8ToLatin1(std::string_view utf8);

// A decimal number in the C locale, as the tool reads the numbers of its points and
// settings: an optional sign, digits with an optional point, an optional exponent; also
// "inf", "-inf", "+inf" and "nan" in any case. Surrounding white space is skipped. A value
// that overflows, or underflows to zero, is not a number.
std::optional<double> DecimalNumber(std::string_view text);

// A decimal whole number of the int range with an optional sign, surrounding white space
// skipped.
std::optional<int> WholeNumber(std::string_view text);

} // namespace tool

#pragma once
// A MethodSCRIPT data package as a device sends it: "P", then variables separated by ";",
// each a two-letter type ("ba": the working electrode's current, "da": the applied
// potential), seven hexadecimal digits of a value offset by 0x8000000 (2^27), an SI prefix
// ("a" ... "E", " ", or "i" for an integer), and optional metadata after commas ("10": the
// status, "288": the current range). "     nan" in place of value and prefix is no number.
// Standard C++ only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mscript {

struct Variable {
    std::string type;      // "ba"
    double value = 0;      // in the unit of its type (A, V, s); NaN for "nan"
    int status = 0;        // the status metadata, 0 when none
    bool overload = false; // status 0x2: the current beyond its range
};

// The variables of a package line (without its line end); nothing when it is no package or
// any part of it is malformed.
std::optional<std::vector<Variable>> ParsePackage(std::string_view line);

// The working electrode current of a package: its "ba" variable; nothing when it has none.
std::optional<Variable> CurrentOf(const std::vector<Variable>& package);

// An error line of the device: "!XXXX" with four hexadecimal digits, anywhere in the line.
bool IsErrorLine(std::string_view line);

} // namespace mscript

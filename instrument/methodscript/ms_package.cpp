/*
 * Turns one text line from the device into typed values, or into nothing when the line breaks the
 * format. A line is cut at its semicolons, each piece is decoded into a value and its status, and
 * one bad piece rejects the whole line, so a caller never sees half a package. Picking out the
 * current works on the decoded list, while the error check reads the raw line. Nothing is kept
 * between calls.
 */
#include "instrument/methodscript/ms_package.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace mscript {
namespace {

// Moves the unsigned seven-digit field to a signed count: 8000000 is 0, 800000A is 10 and 7FFFFF6
// is -10.
constexpr long long valueOffset = 0x8000000;

// Case matters: 'm' is 1e-3 but 'M' is 1e6, and 'p' is 1e-12 but 'P' is 1e15. An unknown letter
// gives nothing, which rejects the variable rather than reading it at a wrong scale.
std::optional<double> PrefixFactor(char prefix) {
    switch (prefix) {
    case 'a':
        return 1e-18;
    case 'f':
        return 1e-15;
    case 'p':
        return 1e-12;
    case 'n':
        return 1e-9;
    case 'u':
        return 1e-6;
    case 'm':
        return 1e-3;
    case ' ':
        return 1.0;
    case 'i':
        return 1.0;
    case 'k':
        return 1e3;
    case 'M':
        return 1e6;
    case 'G':
        return 1e9;
    case 'T':
        return 1e12;
    case 'P':
        return 1e15;
    case 'E':
        return 1e18;
    default:
        return std::nullopt;
    }
}

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}

// Decodes a fixed ten-character head, then the metadata. For "ba8000800u,12,288" the raw value is
// 0x8000800, less the offset 2048, times 1e-6 gives 0.002048; "12" gives status 2, which sets
// overload.
std::optional<Variable> ParseVariable(std::string_view text) {
    const auto comma = text.find(',');
    const std::string_view head = text.substr(0, comma);
    if (head.size() != 10 || !IsLower(head[0]) || !IsLower(head[1]))
        return std::nullopt;
    Variable v;
    v.type = std::string(head.substr(0, 2));
    if (head.substr(2) == "     nan") {
        v.value = std::numeric_limits<double>::quiet_NaN();
    } else {
        // The digits are checked one by one first, because from_chars would take a minus sign and
        // would stop quietly at the first character that is not hexadecimal.
        const std::string_view digits = head.substr(2, 7);
        for (const char c : digits)
            if (!IsHex(c))
                return std::nullopt;
        long long raw = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), raw, 16);
        const auto factor = PrefixFactor(head[9]);
        if (!factor)
            return std::nullopt;
        v.value = static_cast<double>(raw - valueOffset) * *factor;
    }
    // Metadata: "1" and one hex digit for the status, "2" and two for the range.
    std::string_view rest =
        comma == std::string_view::npos ? std::string_view() : text.substr(comma);
    while (!rest.empty()) {
        rest.remove_prefix(1); // the comma
        const auto next = rest.find(',');
        const std::string_view item = rest.substr(0, next);
        if (item.empty())
            return std::nullopt;
        for (const char c : item)
            if (!IsHex(c))
                return std::nullopt;
        // Other items, such as the range, need only be hexadecimal and are then passed over. If a
        // status comes twice, the later one stands.
        if (item[0] == '1' && item.size() == 2) {
            std::from_chars(item.data() + 1, item.data() + 2, v.status, 16);
            v.overload = (v.status & 0x2) != 0;
        }
        // The remainder starts at the next comma again, which the removal at the top of the loop
        // relies on.
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next);
    }
    return v;
}

} // namespace

// A bare "P" or a trailing ";" leaves an empty piece, which fails to parse, so a returned list has
// at least one variable.
std::optional<std::vector<Variable>> ParsePackage(std::string_view line) {
    if (line.empty() || line[0] != 'P')
        return std::nullopt;
    std::vector<Variable> package;
    std::string_view rest = line.substr(1);
    for (;;) {
        const auto semicolon = rest.find(';');
        const auto v = ParseVariable(rest.substr(0, semicolon));
        if (!v)
            return std::nullopt;
        package.push_back(*v);
        if (semicolon == std::string_view::npos)
            break;
        rest.remove_prefix(semicolon + 1);
    }
    return package;
}

// The first match wins. Its value may be NaN, and overload is left for the caller to check.
std::optional<Variable> CurrentOf(const std::vector<Variable>& package) {
    for (const Variable& v : package)
        if (v.type == "ba")
            return v;
    return std::nullopt;
}

bool IsErrorLine(std::string_view line) {
    for (auto at = line.find('!'); at != std::string_view::npos; at = line.find('!', at + 1))
        if (at + 4 < line.size() && IsHex(line[at + 1]) && IsHex(line[at + 2]) &&
            IsHex(line[at + 3]) && IsHex(line[at + 4]))
            return true;
    return false;
}

} // namespace mscript

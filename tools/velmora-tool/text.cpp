/*
 * Converts text between UTF-8 and Latin-1 and reads numbers strictly. Utf8ToLatin1 walks its input
 * with Decode, whose length says how far to move on, or is 0 for a byte that starts no valid
 * sequence. Both number readers trim first, let std::from_chars parse without regard to the
 * locale, and insist that it reached the end of the text.
 */
#include "text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <strings.h>

#include "core/csv.h"

namespace tool {

std::string Latin1ToUtf8(std::string_view latin1) {
    // The program's texts are Latin-1 bytes; one conversion serves the CSV files and the tool.
    return ::Latin1ToUtf8(latin1);
}

namespace {

// The code point of the valid UTF-8 sequence at s[i] and its length, or length 0.
std::pair<std::uint32_t, std::size_t> Decode(std::string_view s, std::size_t i) {
    // Plain char may be signed; a byte such as 0xC3 would then be negative and pass the ASCII test
    // below.
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t length = 0;
    std::uint32_t cp = 0, minimum = 0;
    if (c < 0x80)
        return {c, 1};
    if ((c & 0xE0) == 0xC0) {
        // The minimum is the smallest code point that needs this length: C0 80 decodes to 0, below
        // 0x80, and is refused as overlong.
        length = 2, cp = c & 0x1F, minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3, cp = c & 0x0F, minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4, cp = c & 0x07, minimum = 0x10000;
    } else {
        return {0, 0};
    }
    // Must come before the loop, which reads up to s[i + length - 1].
    if (i + length > s.size())
        return {0, 0};
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(s[i + k]);
        if ((next & 0xC0) != 0x80)
            return {0, 0};
        // Each following byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not characters.
    if (cp < minimum || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return {0, 0};
    return {cp, length};
}

constexpr const char* whitespace = " \t\n\v\f\r";

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(whitespace);
    // Without this return, substr would throw on empty or all-blank text.
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(whitespace) - first + 1);
}

// The lengths are compared first, since strncasecmp over a.size() characters alone would accept
// "in" for "inf".
bool equalsIgnoringCase(std::string_view a, const char* b) {
    return a.size() == std::strlen(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

} // namespace

std::optional<double> DecimalNumber(std::string_view text) {
    text = trimmed(text);
    if (equalsIgnoringCase(text, "nan"))
        return NAN;
    std::string_view body = text;
    const bool negative = !body.empty() && body.front() == '-';
    // from_chars takes no leading plus, so the sign is removed here and a minus is applied again
    // to the result.
    if (!body.empty() && (body.front() == '+' || body.front() == '-'))
        body.remove_prefix(1);
    if (equalsIgnoringCase(body, "inf"))
        return negative ? -INFINITY : INFINITY;
    // Digits first: from_chars would also take "infinity", "nan(...)" and a second sign.
    if (body.empty() ||
        !(std::isdigit(static_cast<unsigned char>(body.front())) || body.front() == '.'))
        return std::nullopt;
    double value = 0;
    const auto r =
        std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    // For "12abc" from_chars succeeds with 12 but stops at the 'a', so the end pointer has to be
    // checked too.
    if (r.ec != std::errc() || r.ptr != body.data() + body.size())
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<int> WholeNumber(std::string_view text) {
    text = trimmed(text);
    // "+5" loses its plus and reads as 5, while "+-5" keeps it and is refused, as from_chars would
    // otherwise read -5.
    if (!text.empty() && text.front() == '+' && text.size() > 1 && text[1] != '-')
        text.remove_prefix(1);
    int value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string Utf8ToLatin1(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto [cp, length] = Decode(utf8, i);
        if (length == 0) {
            out += '?';
            ++i;
            continue;
        }
        if (cp <= 0xFF)
            out += static_cast<char>(cp);
        else
            out += cp > 0xFFFF ? "??" : "?";
        i += length;
    }
    return out;
}

} // namespace tool

#pragma once
// Readable names for the cases of a parameterised test, made of the case's own fields. A case
// without a name would be listed by its bytes, which differ between builds and which ctest -R
// cannot pick out.

#include <charconv>
#include <string>
#include <string_view>

namespace case_name {

// Text as part of a test name, which holds letters, digits and '_' only: the characters of a
// typed entry become words, so that "0.5" and "0,5" stay two names ("0Point5", "0Comma5");
// a space is '_', any other character too, and the empty text is "Empty".
inline std::string Of(std::string_view text) {
    if (text.empty())
        return "Empty";
    std::string name;
    for (const char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '_') {
            name += c;
            continue;
        }
        switch (c) {
        case '.':
            name += "Point";
            break;
        case ',':
            name += "Comma";
            break;
        case '-':
            name += "Minus";
            break;
        case '+':
            name += "Plus";
            break;
        case '&':
            name += "And";
            break;
        case ':':
            name += "Colon";
            break;
        case ';':
            name += "Semicolon";
            break;
        case '\t':
            name += "Tab";
            break;
        case '"':
            name += "Quote";
            break;
        default:
            name += '_';
            break;
        }
    }
    return name;
}

// A number as part of a test name, in its shortest text: -2e-05 is "Minus2eMinus05".
inline std::string Of(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return Of(std::string_view(text, static_cast<std::size_t>(end - text)));
}

inline std::string Of(int value) {
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return Of(std::string_view(text, static_cast<std::size_t>(end - text)));
}

} // namespace case_name

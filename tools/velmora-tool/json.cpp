/*
 * Builds a tree of JSON values and turns it into indented text. A Json holds its children by
 * value, so a container owns its whole subtree; an object keeps two parallel vectors, one of
 * sorted keys and one of values. Callers fill the tree first, then document() walks it recursively
 * from indent 0, sending reals through JsonNumber and keys and texts through AppendEscaped into
 * one string.
 */
#include "json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "text.h"

namespace tool {

Json Json::Text(std::string latin1) {
    Json j(Kind::Text);
    j.text_ = std::move(latin1);
    return j;
}

Json Json::Array(std::vector<Json> items) {
    Json j(Kind::Array);
    j.items_ = std::move(items);
    return j;
}

Json Json::Object(std::initializer_list<std::pair<std::string, Json>> members) {
    Json j(Kind::Object);
    // The list's elements are const, so each value is copied; a key given twice keeps the later
    // value.
    for (const auto& [key, value] : members)
        j.set(key, value);
    return j;
}

// For arrays only: in an object this would add a value without a key, and write() pairs keys_[i]
// with items_[i].
void Json::append(Json item) {
    items_.push_back(std::move(item));
}

void Json::set(const std::string& key, Json value) {
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key);
    // Taken as a number because inserting into keys_ invalidates `at`, while the same position is
    // still needed for items_. Setting "r2" beside "n" and "valid" gives index 1 in both vectors.
    const auto index = at - keys_.begin();
    if (at != keys_.end() && *at == key) {
        items_[static_cast<std::size_t>(index)] = std::move(value);
        return;
    }
    keys_.insert(at, key);
    items_.insert(items_.begin() + index, std::move(value));
}

std::string JsonNumber(double value) {
    if (!std::isfinite(value))
        return "null";
    char buffer[32];
    // Up to this limit a double holds whole numbers exactly, and the cast to int64 cannot
    // overflow.
    constexpr double wholeLimit = 9007199254740992.0; // 2^53
    if (value == std::trunc(value) && std::fabs(value) <= wholeLimit) {
        const auto r =
            std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(value));
        return {buffer, r.ptr};
    }
    // Shortest digits d1.d2...e[+-]X; the point stands after `point` digits.
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(r.ptr - buffer));
    const bool negative = text.front() == '-';
    const auto e = text.find('e');
    std::string digits;
    for (char c : text.substr(negative ? 1 : 0, e - (negative ? 1 : 0)))
        if (c != '.')
            digits += c;
    int exponent = 0;
    // from_chars reads a minus sign but refuses a plus, so the plus is stepped over.
    const char* expBegin = buffer + e + 1 + (text[e + 1] == '+' ? 1 : 0);
    std::from_chars(expBegin, r.ptr, exponent);
    const int count = static_cast<int>(digits.size());
    // 12.5 arrives as 1.25e+01: digits "125", exponent 1, point 2, so the text becomes "12" + "."
    // + "5".
    const int point = exponent + 1;

    std::string out = negative ? "-" : "";
    const std::string exponentDigits = std::to_string(std::abs(exponent));
    // Both figures count the characters needed beyond the digits and the sign. For 0.001 they are
    // 4 and 4, and the tie stays fixed; for 0.0001 they are 4 and 5, which gives "1e-04".
    const int scientificExtra = (count > 1 ? 1 : 0) + 2 + std::max<int>(2, exponentDigits.size());
    const int fixedExtra = point <= 0 ? 2 - point : point >= count ? point - count : 1;
    if (fixedExtra > scientificExtra) {
        out += digits[0];
        if (count > 1)
            out += '.' + digits.substr(1);
        out += exponent < 0 ? "e-" : "e+";
        if (exponentDigits.size() < 2)
            out += '0';
        out += exponentDigits;
    } else if (point <= 0) {
        out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (point >= count) {
        out += digits + std::string(static_cast<std::size_t>(point - count), '0');
    } else {
        out += digits.substr(0, static_cast<std::size_t>(point)) + '.' +
               digits.substr(static_cast<std::size_t>(point));
    }
    return out;
}

namespace {

void AppendEscaped(std::string& out, const std::string& latin1) {
    out += '"';
    const std::string utf8 = Latin1ToUtf8(latin1);
    {
        for (unsigned char c : utf8) {
            switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // JSON allows no raw control characters in a string. Bytes from 0x80 up are parts
                // of UTF-8 sequences and pass unchanged, which is why `c` is unsigned.
                if (c < 0x20) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\u%04x", c);
                    out += hex;
                } else {
                    out += static_cast<char>(c);
                }
            }
        }
    }
    out += '"';
}

} // namespace

// The caller has already indented the line this value starts on, so a container pads only its
// members and its closing bracket. An empty one still takes two lines.
void Json::write(std::string& out, int indent) const {
    const std::string inner(static_cast<std::size_t>(4 * (indent + 1)), ' ');
    switch (kind_) {
    case Kind::Integer: {
        out += std::to_string(integer_);
        break;
    }
    case Kind::Real:
        out += JsonNumber(real_);
        break;
    case Kind::Text:
        AppendEscaped(out, text_);
        break;
    case Kind::Array:
    case Kind::Object: {
        const bool object = kind_ == Kind::Object;
        out += object ? "{\n" : "[\n";
        for (std::size_t i = 0; i < items_.size(); ++i) {
            out += inner;
            if (object) {
                AppendEscaped(out, keys_[i]);
                out += ": ";
            }
            items_[i].write(out, indent + 1);
            out += i + 1 < items_.size() ? ",\n" : "\n";
        }
        out.append(static_cast<std::size_t>(4 * indent), ' ');
        out += object ? '}' : ']';
        break;
    }
    }
}

std::string Json::document() const {
    std::string out;
    write(out, 0);
    out += '\n';
    return out;
}

void PrintJson(const Json& document) {
    const std::string text = document.document();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

} // namespace tool

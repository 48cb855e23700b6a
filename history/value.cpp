/*
 * Wraps text, reals and whole numbers as Value and reads them back through std::get_if on the kind
 * a Value holds. Text is parsed when a number is asked for, and text that is not one throws
 * DatabaseError rather than giving a made-up value.
 */
#include <charconv>

#include "history/database.h"

namespace history {

std::string ShortestReal(double value) {
    char text[32];
    // Without a precision, to_chars writes the shortest digits that read back as the same double,
    // so 0.1 gives "0.1". That is at most 24 characters, which fits.
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string();
}

Value Text(const std::string& text) {
    return text;
}

Value Real(const std::optional<double>& value) {
    return value ? Value(*value) : Value();
}

Value Integer(std::int64_t value) {
    return value;
}

std::string AsText(const Value& value) {
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return std::to_string(*i);
    if (const auto* r = std::get_if<double>(&value))
        return ShortestReal(*r);
    return {};
}

std::optional<double> AsReal(const Value& value) {
    if (const auto* r = std::get_if<double>(&value))
        return *r;
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return static_cast<double>(*i);
    if (const auto* text = std::get_if<std::string>(&value)) {
        double r = 0;
        const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), r);
        // The whole text must be the number: "12abc" parses as 12 but stops early, so it throws,
        // as does empty text.
        if (ec == std::errc() && end == text->data() + text->size())
            return r;
        throw DatabaseError("'" + *text + "' is not a number");
    }
    return std::nullopt;
}

std::int64_t AsInteger(const Value& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return *i;
    // The cast drops the fraction: 2.9 gives 2 and -2.9 gives -2.
    if (const auto* r = std::get_if<double>(&value))
        return static_cast<std::int64_t>(*r);
    if (const auto* text = std::get_if<std::string>(&value)) {
        std::int64_t i = 0;
        const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), i);
        if (ec == std::errc() && end == text->data() + text->size())
            return i;
        throw DatabaseError("'" + *text + "' is not a whole number");
    }
    return 0;
}

} // namespace history

/*
 * Writes and reads numbers through to_chars and from_chars: the writers differ only in the format
 * they hand to one shared helper, and the reader accepts a text only as a whole.
 */
#include "core/number_text.h"

#include <charconv>
#include <system_error>

namespace {

// The largest double has 309 integer digits; 100 decimals more still fit.
constexpr std::size_t bufferSize = 512;

std::string Written(double value, std::chars_format format, int precision) {
    char buffer[bufferSize];
    const auto result = std::to_chars(buffer, buffer + bufferSize, value, format, precision);
    // Fails when the text outgrows the buffer: 1.0 with 600 decimals needs 602 characters, so the
    // caller gets an empty string, never a cut number.
    if (result.ec != std::errc())
        return {};
    return std::string(buffer, result.ptr);
}

} // namespace

std::string PointFixed(double value, int decimals) {
    return Written(value, std::chars_format::fixed, decimals);
}

std::string PointGeneral(double value, int precision) {
    return Written(value, std::chars_format::general, precision);
}

std::string PointScientific(double value, int precision) {
    return Written(value, std::chars_format::scientific, precision);
}

std::optional<double> ReadPointNumber(std::string_view text) {
    // from_chars takes no leading '+', which strtod does.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // For "1.5x" from_chars succeeds but stops at the x, so the end pointer must be compared too.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

/*
 * Turns text into points line by line: the line is cut at its comment, split into fields, and both
 * fields are converted before the point is appended. The first line that fails ends the reading
 * with its number in the message.
 */
#include "datafile/point_lines.h"

#include <charconv>
#include <optional>
#include <vector>

#include "core/real6.h"

namespace {

// The whole field must be a number, so "1.5x" is refused. "+-5" keeps its plus sign and fails too,
// instead of passing as -5.
std::optional<Real6> RealOf(std::string_view text) {
    // from_chars reads no leading "+", which a hand-written number may well carry.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return Real6::fromDouble(value);
}

// A run of separators counts as one, so "1, 2" and "1,,2" both give two fields. The views point
// into the caller's text.
std::vector<std::string_view> FieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (start < line.size()) {
        start = line.find_first_not_of(" \t,", start);
        if (start == std::string_view::npos)
            break;
        const std::size_t end = std::min(line.find_first_of(" \t,", start), line.size());
        fields.push_back(line.substr(start, end - start));
        start = end;
    }
    return fields;
}

} // namespace

// The limit check leaves one item free: with limit 16350 the 16349th point is accepted (16348 + 1
// < 16350) and the next one refused.
std::string ReadPointLines(std::string_view text, PointCollection& points) {
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        // The last line may lack a line end; taking off the whole rest then ends the loop.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        ++lineNumber;
        if (const auto hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        if (!line.empty() && line.back() == '\r') // a file from a DOS machine
            line.remove_suffix(1);
        const auto fields = FieldsOf(line);
        if (fields.empty())
            continue;
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (fields.size() != 2)
            return where + "expected a time and a current";
        const auto time = RealOf(fields[0]);
        const auto current = RealOf(fields[1]);
        if (!time || !current)
            return where + "'" + std::string(fields[0]) + " " + std::string(fields[1]) +
                   "' is not a time and a current";
        // One item stays free for the parameters that travel at the end of the file.
        if (points.count() + 1 >= points.limit() || !points.append(DataPoint{*time, *current}))
            return where + "more points than a data file of a run holds (" +
                   std::to_string(points.limit() - 1) + ")";
    }
    return {};
}

/*
 * Reads and writes the text form of a recorded trace and gives its current at a chosen moment.
 * Parse accepts a text whole or not at all, so one bad line loses the trace. CurrentAt reads the
 * first and last sample unchecked and so needs a trace from Parse, which returns none without
 * samples. It also relies on the time order that Parse enforces.
 */
#include "instrument/simulated/replay.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace {
constexpr const char* sourcePrefix = "# source: ";

std::optional<double> ParseFinite(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole field must be a number, and from_chars also reads inf and nan, which are refused
    // here.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void AppendNumber(std::string& out, double value) {
    char buffer[32];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}
} // namespace

std::optional<ReplayTrace> ReplayTrace::Parse(const std::string& text) {
    ReplayTrace trace;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // This has to come before the comment test, which would drop the line because it starts
        // with '#'.
        if (line.rfind(sourcePrefix, 0) == 0) {
            trace.source_ = line.substr(std::char_traits<char>::length(sourcePrefix));
            continue;
        }
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t comma = line.find(',');
        if (comma == std::string::npos)
            return std::nullopt;
        const auto time = ParseFinite(std::string_view(line).substr(0, comma));
        const auto current = ParseFinite(std::string_view(line).substr(comma + 1));
        if (!time || !current)
            return std::nullopt;
        if (!trace.samples_.empty() && *time < trace.samples_.back().time)
            return std::nullopt;
        trace.samples_.push_back({*time, *current});
    }
    if (trace.samples_.empty())
        return std::nullopt;
    return trace;
}

double ReplayTrace::CurrentAt(double seconds, bool loop) const {
    const double end = lastTime();
    // With an end of 10 s, 23 s becomes 3 s; exactly 10 s is not wrapped and gives the last
    // current.
    if (loop && end > 0 && seconds > end)
        seconds = std::fmod(seconds, end);
    if (seconds <= samples_.front().time)
        return samples_.front().current;
    if (seconds >= end)
        return samples_.back().current;
    // The two returns above leave seconds strictly between the first and last times, so a later
    // sample exists and has one before it.
    const auto after = std::upper_bound(samples_.begin(), samples_.end(), seconds,
                                        [](double t, const ReplaySample& s) { return t < s.time; });
    const ReplaySample& b = *after;
    const ReplaySample& a = *(after - 1);
    if (b.time == a.time)
        return b.current;
    return a.current + (b.current - a.current) * (seconds - a.time) / (b.time - a.time);
}

std::string FormatReplayTrace(const std::vector<ReplaySample>& samples, const std::string& source) {
    std::string text = sourcePrefix;
    // A line break in the name could start a line that Parse takes for a sample.
    for (char c : source)
        if (c != '\n' && c != '\r')
            text += c;
    text += "\n# time [s],current [A]\n";
    for (const ReplaySample& s : samples) {
        AppendNumber(text, s.time);
        text += ',';
        AppendNumber(text, s.current);
        text += '\n';
    }
    return text;
}

std::string ReplayTracePath(const std::string& rigDirectory) {
    return rigDirectory + "/replay.csv";
}

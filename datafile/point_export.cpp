#include "datafile/point_export.h"

#include <charconv>

namespace {

// A stored value's shortest decimal, at the end of `out`.
void Append(std::string& out, Real6 value) {
    char text[shortestDecimalSize];
    out.append(text, WriteShortestDecimal(value, text));
}

// The shifted current, computed in double as everywhere in the program and given at the
// precision of the stored values: the shortest decimal of its nearest 6-byte real, so that
// with no shift the column repeats the current ("1e-07", not "9.999999999994822e-08"); a sum
// beyond the 6-byte real's range as the double's shortest decimal.
void AppendWithShift(std::string& out, const DataPoint& p, Real6 shift, std::string_view current) {
    if (shift.isZero()) {
        out += current; // the same 6-byte value: the same text, without finding it again
        return;
    }
    const double shifted = p.current.value() + shift.value();
    if (const auto stored = Real6::fromDouble(shifted))
        return Append(out, *stored);
    char text[32];
    out.append(text, std::to_chars(text, text + sizeof text, shifted).ptr);
}

// One point's three numbers, each after its text in `before`, then `after`.
void AppendPoint(std::string& out, const DataPoint& p, Real6 shift, const char* const before[3],
                 const char* after) {
    char current[shortestDecimalSize];
    const std::string_view currentText(current, WriteShortestDecimal(p.current, current));
    out += before[0];
    Append(out, p.time);
    out += before[1];
    out += currentText;
    out += before[2];
    AppendWithShift(out, p, shift, currentText);
    out += after;
}

} // namespace

std::string PointsCsv(std::span<const DataPoint> points, Real6 currentShift) {
    std::string csv = "time [s],current [A],current with shift [A]\n";
    csv.reserve(csv.size() + points.size() * 48);
    static const char* const before[3] = {"", ",", ","};
    for (const DataPoint& p : points)
        AppendPoint(csv, p, currentShift, before, "\n");
    return csv;
}

std::string PointsJson(std::span<const DataPoint> points, Real6 currentShift) {
    std::string json = "{\n  \"units\": {\"time\": \"s\", \"current\": \"A\", "
                       "\"currentWithShift\": \"A\"},\n  \"currentShift\": " +
                       ShortestDecimal(currentShift) + ",\n  \"points\": [";
    json.reserve(json.size() + points.size() * 80);
    static const char* const first[3] = {
        "\n    {\"time\": ", ", \"current\": ", ", \"currentWithShift\": "};
    static const char* const next[3] = {",\n    {\"time\": ", first[1], first[2]};
    for (std::size_t i = 0; i < points.size(); ++i)
        AppendPoint(json, points[i], currentShift, i == 0 ? first : next, "}");
    json += points.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return json;
}

#pragma once
// The floor of the CSV and JSON exports: as many numbers in the same layout, each a double's
// shortest digits straight from std::to_chars (time, current, current plus shift), with no
// search for the 6-byte value's own shortest decimal. bench_tool_outputs and
// bench/floor/export_floor measure the exports against it.
#include <charconv>
#include <span>
#include <string>

#include "core/data_point.h"

namespace bench {

inline void AppendShortest(std::string& out, double value) {
    char text[32];
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

inline std::string PointsCsvFloor(std::span<const DataPoint> points, Real6 shift) {
    std::string csv = "time [s],current [A],current with shift [A]\n";
    csv.reserve(csv.size() + points.size() * 64);
    for (const DataPoint& p : points) {
        AppendShortest(csv, p.time.value());
        csv += ',';
        AppendShortest(csv, p.current.value());
        csv += ',';
        AppendShortest(csv, p.current.value() + shift.value());
        csv += '\n';
    }
    return csv;
}

inline std::string PointsJsonFloor(std::span<const DataPoint> points, Real6 shift) {
    std::string json = "{\n  \"units\": {\"time\": \"s\", \"current\": \"A\", "
                       "\"currentWithShift\": \"A\"},\n  \"currentShift\": ";
    AppendShortest(json, shift.value());
    json += ",\n  \"points\": [";
    json.reserve(json.size() + points.size() * 96);
    const char* separator = "\n";
    for (const DataPoint& p : points) {
        json += separator;
        json += "    {\"time\": ";
        AppendShortest(json, p.time.value());
        json += ", \"current\": ";
        AppendShortest(json, p.current.value());
        json += ", \"currentWithShift\": ";
        AppendShortest(json, p.current.value() + shift.value());
        json += '}';
        separator = ",\n";
    }
    json += points.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return json;
}

} // namespace bench

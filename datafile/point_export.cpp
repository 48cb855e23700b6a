#include "datafile/point_export.h"

#include <charconv>

namespace {

// The shortest decimal of a double, for a sum beyond the 6-byte real's range.
std::string DoubleText(double value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

// The shifted current, computed in double as everywhere in the program and given at the
// precision of the stored values: the shortest decimal of its nearest 6-byte real, so that
// with no shift the column repeats the current ("1e-07", not "9.999999999994822e-08").
std::string WithShift(const DataPoint& p, Real6 shift) {
    const double shifted = p.current.value() + shift.value();
    if (const auto stored = Real6::fromDouble(shifted))
        return ShortestDecimal(*stored);
    return DoubleText(shifted);
}

} // namespace

std::string PointsCsv(std::span<const DataPoint> points, Real6 currentShift) {
    std::string csv = "time [s],current [A],current with shift [A]\n";
    csv.reserve(csv.size() + points.size() * 48);
    for (const DataPoint& p : points)
        csv += ShortestDecimal(p.time) + "," + ShortestDecimal(p.current) + "," +
               WithShift(p, currentShift) + "\n";
    return csv;
}

std::string PointsJson(std::span<const DataPoint> points, Real6 currentShift) {
    std::string json = "{\n  \"units\": {\"time\": \"s\", \"current\": \"A\", "
                       "\"currentWithShift\": \"A\"},\n  \"currentShift\": " +
                       ShortestDecimal(currentShift) + ",\n  \"points\": [";
    json.reserve(json.size() + points.size() * 80);
    const char* separator = "\n";
    for (const DataPoint& p : points) {
        json += separator;
        json += "    {\"time\": " + ShortestDecimal(p.time) +
                ", \"current\": " + ShortestDecimal(p.current) +
                ", \"currentWithShift\": " + WithShift(p, currentShift) + "}";
        separator = ",\n";
    }
    json += points.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return json;
}

// velmora-tool create's text of points against arbitrary bytes: every line is a point or the
// reason names its line, and the collection never takes more than a data file holds.
#include <cstdint>
#include <string_view>

#include "datafile/point_lines.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    PointCollection points;
    const std::string problem = ReadPointLines(text, points);
    check(problem.empty() || problem.rfind("line ", 0) == 0);
    check(points.count() + 1 < points.limit() || !problem.empty());
    check(points.parameterItem() == nullptr);
    // No more points than lines.
    std::size_t lines = 1;
    for (char c : text)
        lines += c == '\n';
    check(points.pointCount() <= lines);
    return 0;
}

// The floor of `velmora-tool export FILE.fia OUT --format csv|json` as a process: a program
// that loads the data file and writes as many numbers in the same layout with std::to_chars
// (bench/floor/points_floor.h), through the same atomic writer and its sync.
//   export_floor FILE.fia OUT csv|json
#include <cstdio>
#include <string>

#include "bench/floor/points_floor.h"
#include "core/file_io.h"
#include "datafile/data_file.h"

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    const DataFileLoad load = LoadDataFile(argv[1]);
    if (!load.ok())
        return 1;
    const auto points = load.contents->points.points();
    const Real6 shift = load.contents->parameters.currentShift;
    const std::string format = argv[3];
    const std::string bytes = format == "json" ? bench::PointsJsonFloor(points, shift)
                                               : bench::PointsCsvFloor(points, shift);
    if (const auto error = WriteFileAtomically(argv[2], bytes.data(), bytes.size())) {
        std::fprintf(stderr, "%s\n", error->message().c_str());
        return 1;
    }
    return 0;
}

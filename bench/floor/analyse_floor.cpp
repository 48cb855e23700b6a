// The floor of `velmora-tool analyse FILE.fia` as a process: a program that does nothing but
// load the data file, derive its axes and print the peak table with the default settings,
// through the same library code. bench/process_compare.py times the tool against it.
#include <cstdio>

#include "analysis/peak_analysis.h"
#include "core/units.h"
#include "datafile/data_file.h"

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    DataFileLoad load = LoadDataFile(argv[1]);
    if (!load.ok())
        return 1;
    const ParameterRecord& p = load.contents->parameters;
    analysis::PeakInputs in;
    if (!ParseTimeRange(p.timeAxisLower.str(), p.timeAxisUpper.str(), in.timeRange) ||
        !ParseCurrentRange(p.currentAxisLower.str(), p.currentAxisUpper.str(), in.currentRange))
        return 1;
    in.points = load.contents->points.points();
    in.currentShift = p.currentShift;
    in.peakWidth = Real6::of(10);
    in.cutOffLevel = Real6::of(10);
    in.method = analysis::maximumValueMethod;
    const std::string table = analysis::AnalysePeaks(in);
    std::fwrite(table.data(), 1, table.size(), stdout);
    return 0;
}

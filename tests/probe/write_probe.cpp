// velmora-write-probe WRITER DIR: performs one of the program's own writes into DIR, as the
// program does it, and reports the outcome as velmora-tool would (exit 1 and one line on
// standard error). The fault tests run it under strace for the writers that only the
// windowed program has; the tool's commands cover the others.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "calibration/calibration_table.h"
#include "datafile/run_journal.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: velmora-write-probe calibration|journal DIR\n");
        return 2;
    }
    const std::string writer = argv[1];
    const std::string dir = argv[2];
    std::optional<std::string> error;
    if (writer == "calibration") {
        // The table a finished potential calibration stores: one changed zero.
        CalibrationTable table = DefaultCalibrationTable();
        table.potentialZero[0] = Real6::of(0.001);
        error = SaveCalibration(dir, table);
    } else if (writer == "journal") {
        // A run's start and its first samples, as the window journals them; then the run is
        // saved and its journal let go.
        RunJournal journal(dir);
        const ParameterRecord parameters = DefaultParameterRecord();
        std::optional<FileError> problem = journal.Start(parameters);
        for (int i = 1; i <= 20 && !problem; ++i)
            problem =
                journal.Append(DataPoint{Real6::of(0.1 * i), Real6::of(1e-7 * i)}, parameters);
        if (!problem)
            problem = journal.Sync();
        if (problem)
            error = "The run journal " + problem->path + " cannot be written: " + problem->reason;
        else
            journal.Discard();
    } else {
        std::fprintf(stderr, "velmora-write-probe: no writer '%s'\n", writer.c_str());
        return 2;
    }
    if (error) {
        std::fprintf(stderr, "velmora-write-probe: %s\n", error->c_str());
        return 1;
    }
    return 0;
}

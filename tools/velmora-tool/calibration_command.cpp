// velmora-tool calibration show [FILE]
#include "calibration/calibration_table.h"
#include "command.h"
#include "file_argument.h"
#include "record_json.h"

namespace {

int show(const tool::Args& args) {
    std::string file;
    // A status here ends the command at once; without one, file holds the path to load.
    if (const auto status =
            tool::ShowFileArgument(args, calibrationFileName, "calibration show", file))
        return *status;
    const CalibrationLoad load = LoadCalibrationPath(file);
    // Only Failed is an error; with any other status the table in load is printed and the command
    // succeeds.
    if (load.status == LoadStatus::Failed)
        return tool::InputError(file + ": " + load.reason);
    tool::PrintJson(tool::CalibrationTableJson(load.table));
    return tool::exitOk;
}

int runCalibration(const tool::Args& args) {
    if (args.empty() || args[0] != "show")
        return tool::UsageError("calibration needs show");
    // Drops the word show; the check for empty arguments above keeps begin() + 1 valid.
    return show({args.begin() + 1, args.end()});
}

const bool registered = tool::Register({"calibration", "calibration show [FILE]", &runCalibration});

} // namespace

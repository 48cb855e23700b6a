// velmora-tool calibration show [FILE]
#include "calibration/calibration_table.h"
#include "command.h"
#include "file_argument.h"
#include "record_json.h"

namespace {

int show(const QStringList& args) {
    QString file;
    if (const auto status =
            tool::ShowFileArgument(args, calibrationFileName, "calibration show", file))
        return *status;
    const CalibrationLoad load = LoadCalibrationPath(file.toStdString());
    if (load.status == LoadStatus::Failed)
        return tool::InputError(file + ": " + QString::fromStdString(load.reason));
    tool::PrintJson(tool::CalibrationTableJson(load.table));
    return tool::exitOk;
}

int runCalibration(const QStringList& args) {
    if (args.isEmpty() || args[0] != "show")
        return tool::UsageError("calibration needs show");
    return show(args.mid(1));
}

const bool registered = tool::Register({"calibration", "calibration show [FILE]", &runCalibration});

} // namespace

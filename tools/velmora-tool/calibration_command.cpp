// velmora-tool calibration show [FILE]
#include <QFileInfo>

#include "calibration/calibration_table.h"
#include "command.h"
#include "record_json.h"

namespace {

// Without FILE: norb.cal in the current directory, as the program reads it at start-up (the
// default table when it is absent). A FILE named on the command line must exist.
int show(const QStringList& args) {
    if (args.size() > 1)
        return tool::UsageError("calibration show takes at most one file");
    const QString file = args.isEmpty() ? QString::fromLatin1(calibrationFileName) : args[0];
    if (!args.isEmpty() && !QFileInfo::exists(file))
        return tool::InputError(file + ": No such file or directory");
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

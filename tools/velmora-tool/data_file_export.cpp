// velmora-tool export: the text export of a data file, exactly as "Save as" with the text
// type writes it, with the axis units and decimals derived from the file's own axis texts.
//
// The axis ranges come from the values-with-units routines; this command is built once they
// are part of the program (core/units.cpp).
#if __has_include("core/units.cpp")

#include <QString>

#include "command.h"
#include "core/units.h"
#include "datafile/data_file.h"
#include "datafile/text_export.h"

namespace {

int runExport(const QStringList& args) {
    if (args.size() != 2)
        return tool::UsageError("export takes a data file and the text file to write");
    const std::string in = args[0].toLocal8Bit().toStdString();
    const DataFileLoad load = LoadDataFile(in);
    if (!load.ok())
        return tool::InputError(QString::fromLocal8Bit(load.error.message()) + ".");
    const ParameterRecord& p = load.contents->parameters;
    AxisRange time, current;
    if (!ParseTimeRange(p.timeAxisLower.str(), p.timeAxisUpper.str(), time))
        return tool::InputError(args[0] + ": the time axis texts '" +
                                QString::fromLatin1(p.timeAxisLower.str()) + "' and '" +
                                QString::fromLatin1(p.timeAxisUpper.str()) +
                                "' are not a valid range.");
    if (!ParseCurrentRange(p.currentAxisLower.str(), p.currentAxisUpper.str(), current))
        return tool::InputError(args[0] + ": the current axis texts '" +
                                QString::fromLatin1(p.currentAxisLower.str()) + "' and '" +
                                QString::fromLatin1(p.currentAxisUpper.str()) +
                                "' are not a valid range.");
    if (const auto error = WriteTextExport(args[1].toLocal8Bit().toStdString(),
                                           load.contents->points, p, time, current))
        return tool::InputError(QString::fromLocal8Bit(error->message()) + ".");
    return tool::exitOk;
}

const bool registered = tool::Register({"export", "export FILE.fia OUT.txt", &runExport});

} // namespace

#endif

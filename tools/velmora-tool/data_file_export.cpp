// velmora-tool export: the text export of a data file, exactly as "Save as" with the text
// type writes it, with the axis units and decimals derived from the file's own axis texts.

#include <QString>

#include "command.h"
#include "data_file_input.h"
#include "datafile/text_export.h"

namespace {

int runExport(const QStringList& args) {
    if (args.size() != 2)
        return tool::UsageError("export takes a data file and the text file to write");
    std::optional<tool::LoadedRun> run;
    if (const auto failed = tool::LoadRun(args[0], run))
        return *failed;
    if (const auto error = WriteTextExport(args[1].toLocal8Bit().toStdString(),
                                           run->contents.points, run->contents.parameters,
                                           run->timeAxis, run->currentAxis))
        return tool::InputError(QString::fromLocal8Bit(error->message()) + ".");
    return tool::exitOk;
}

const bool registered = tool::Register({"export", "export FILE.fia OUT.txt", &runExport});

} // namespace

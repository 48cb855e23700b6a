// velmora-tool export: the text export of a data file, exactly as "Save as" with the text
// type writes it, with the axis units and decimals derived from the file's own axis texts.
#include "command.h"
#include "data_file_input.h"
#include "datafile/text_export.h"

namespace {

int runExport(const tool::Args& args) {
    if (args.size() != 2)
        return tool::UsageError("export takes a data file and the text file to write");
    std::optional<tool::LoadedRun> run;
    if (const auto failed = tool::LoadRun(args[0], run))
        return *failed;
    if (const auto error = WriteTextExport(args[1], run->contents.points, run->contents.parameters,
                                           run->timeAxis, run->currentAxis))
        return tool::InputError(error->message() + ".");
    return tool::exitOk;
}

const bool registered = tool::Register({"export", "export FILE.fia OUT.txt", &runExport});

} // namespace

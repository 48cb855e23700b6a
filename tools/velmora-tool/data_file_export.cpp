// velmora-tool export FILE.fia OUT [--format text|csv|json]: the text export of a data file,
// exactly as "Save as" with the text type writes it (the default), with the axis units and
// decimals derived from the file's own axis texts; or every point at full precision as CSV
// or JSON for a script or a spreadsheet (datafile/point_export.h).
#include "command.h"
#include "core/file_io.h"
#include "data_file_input.h"
#include "datafile/point_export.h"
#include "datafile/text_export.h"

namespace {

enum class Format { Text, Csv, Json };

int runExport(const tool::Args& args) {
    std::vector<std::string> files;
    Format format = Format::Text;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--format") {
            const std::string f = i + 1 < args.size() ? args[++i] : std::string();
            if (f == "text")
                format = Format::Text;
            else if (f == "csv")
                format = Format::Csv;
            else if (f == "json")
                format = Format::Json;
            else
                return tool::UsageError("--format is 'text', 'csv' or 'json'");
        } else if (args[i].starts_with("--")) {
            return tool::UsageError("export: unexpected '" + args[i] + "'");
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2)
        return tool::UsageError("export takes a data file and the file to write");
    std::optional<tool::LoadedRun> run;
    if (const auto failed = tool::LoadRun(files[0], run))
        return *failed;
    const std::string& out = files[1];
    const auto& points = run->contents.points;
    const Real6 shift = run->contents.parameters.currentShift;
    std::optional<FileError> error;
    if (format == Format::Text) {
        error =
            WriteTextExport(out, points, run->contents.parameters, run->timeAxis, run->currentAxis);
    } else {
        const std::string bytes = format == Format::Csv ? PointsCsv(points.points(), shift)
                                                        : PointsJson(points.points(), shift);
        error = WriteFileAtomically(out, bytes.data(), bytes.size());
    }
    if (error)
        return tool::InputError(error->message() + ".");
    return tool::exitOk;
}

const bool registered = tool::Register(
    {"export", "export FILE.fia OUT.txt\nexport FILE.fia OUT --format text|csv|json", &runExport});

} // namespace

// velmora-tool analyse: the peak table of a data file, exactly as the report dialog shows it
// after Remake (CR LF line ends, or "No data for analysis" / "Calculation error" alone),
// with the axis ranges and the current shift taken from the file's own parameters.
//
//   velmora-tool analyse FILE.fia [--width S] [--cutoff PCT] [--method maximum|calculated]
//
// The peak settings and their defaults: peak_options.h.
#include <cstdio>

#include "analysis/peak_analysis.h"
#include "command.h"
#include "data_file_input.h"
#include "peak_options.h"

namespace {

int runAnalyse(const tool::Args& args) {
    std::string file;
    tool::PeakOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (const auto taken = tool::TakePeakOption(args, i, options)) {
            if (*taken != tool::exitOk)
                return *taken;
        } else if (args[i].starts_with("--") || !file.empty()) {
            return tool::UsageError("analyse: unexpected '" + args[i] + "'");
        } else {
            file = args[i];
        }
    }
    if (file.empty())
        return tool::UsageError("analyse takes a data file");

    std::optional<tool::LoadedRun> run;
    if (const auto failed = tool::LoadRun(file, run))
        return *failed;

    const std::string table = analysis::AnalysePeaks(tool::PeakInputsFor(*run, options));
    // Binary write: the CR LF line ends go out as they are.
    if (std::fwrite(table.data(), 1, table.size(), stdout) != table.size() || std::fflush(stdout))
        return tool::InputError("cannot write the table to standard output.");
    return tool::exitOk;
}

const bool registered = tool::Register(
    {"analyse", "analyse FILE.fia [--width S] [--cutoff PCT] [--method maximum|calculated]",
     &runAnalyse});

} // namespace

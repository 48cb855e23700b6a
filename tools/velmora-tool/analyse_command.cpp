// velmora-tool analyse: the peak table of a data file, exactly as the report dialog shows it
// after Remake (CR LF line ends, or "No data for analysis" / "Calculation error" alone),
// with the axis ranges and the current shift taken from the file's own parameters.
//
//   velmora-tool analyse FILE.fia [--width S] [--cutoff PCT] [--method maximum|calculated]
//
// Defaults are the program's: 10 s, 10 %, maximum value. Width and cut-off are read as the
// report dialog reads its fields: a decimal number greater than zero, nothing after it.
#include <cstdio>

#include "analysis/peak_analysis.h"
#include "analysis/report_dialog.h"
#include "command.h"
#include "data_file_input.h"

namespace {

// A positive decimal number, as the report dialog accepts it. The dialog's fields hold at
// most 19 characters; a longer argument is refused rather than cut.
bool ReadPositive(const std::string& text, Real6& value) {
    return text.size() <= analysis::settingFieldLength && analysis::ReadReportSetting(text, value);
}

int runAnalyse(const tool::Args& args) {
    std::string file;
    Real6 width = Real6::of(10), cutOff = Real6::of(10);
    std::uint16_t method = analysis::maximumValueMethod;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--width") {
            if (!hasValue || !ReadPositive(args[++i], width))
                return tool::UsageError("--width takes a number of seconds above zero");
        } else if (a == "--cutoff") {
            // A level above the peak's own height cuts every peak away: never what was meant.
            if (!hasValue || !ReadPositive(args[++i], cutOff) || cutOff.value() > 100)
                return tool::UsageError("--cutoff takes a percentage above zero, at most 100");
        } else if (a == "--method") {
            const std::string m = hasValue ? args[++i] : std::string();
            if (m == "maximum")
                method = analysis::maximumValueMethod;
            else if (m == "calculated")
                method = analysis::calculatedMethod;
            else
                return tool::UsageError("--method is 'maximum' or 'calculated'");
        } else if (a.starts_with("--") || !file.empty()) {
            return tool::UsageError("analyse: unexpected '" + a + "'");
        } else {
            file = a;
        }
    }
    if (file.empty())
        return tool::UsageError("analyse takes a data file");

    std::optional<tool::LoadedRun> run;
    if (const auto failed = tool::LoadRun(file, run))
        return *failed;

    analysis::PeakInputs in;
    in.timeRange = run->timeAxis;
    in.currentRange = run->currentAxis;
    in.points = run->contents.points.points();
    in.currentShift = run->contents.parameters.currentShift;
    in.peakWidth = width;
    in.cutOffLevel = cutOff;
    in.method = method;

    const std::string table = analysis::AnalysePeaks(in);
    // Binary write: the CR LF line ends go out as they are.
    if (std::fwrite(table.data(), 1, table.size(), stdout) != table.size() || std::fflush(stdout))
        return tool::InputError("cannot write the table to standard output.");
    return tool::exitOk;
}

const bool registered = tool::Register(
    {"analyse", "analyse FILE.fia [--width S] [--cutoff PCT] [--method maximum|calculated]",
     &runAnalyse});

} // namespace

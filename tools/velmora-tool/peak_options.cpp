/*
 * Turns command-line arguments into peak settings, and those settings with a loaded run into the
 * inputs of the peak analysis. A command offers each argument to one of the two option readers,
 * which share a result convention and an index they move along. The filled options then go with
 * the run to the input builder, or are overridden by a run's stored quantification settings before
 * its peaks are measured.
 */
#include "peak_options.h"

#include <cstdio>

#include "analysis/report_dialog.h"
#include "command.h"
#include "data_file_input.h"

namespace tool {

namespace {

// A positive decimal number, as the report dialog accepts it. The dialog's fields hold at
// most 19 characters; a longer argument is refused rather than cut.
bool ReadPositive(const std::string& text, Real6& value) {
    return text.size() <= analysis::settingFieldLength && analysis::ReadReportSetting(text, value);
}

} // namespace

// Nothing means the argument is not a peak option and is left to the caller; exitOk means it was
// taken, with i on its value; any other status follows a printed message and should end the
// command.
std::optional<int> TakePeakOption(const Args& args, std::size_t& i, PeakOptions& options) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--width") {
        // The test for a value must come first, as it keeps args[++i] inside the list.
        if (!hasValue || !ReadPositive(args[++i], options.width))
            return UsageError("--width takes a number of seconds above zero");
    } else if (a == "--cutoff") {
        // A level above the peak's own height cuts every peak away: never what was meant.
        if (!hasValue || !ReadPositive(args[++i], options.cutOff) || options.cutOff.value() > 100)
            return UsageError("--cutoff takes a percentage above zero, at most 100");
    } else if (a == "--method") {
        const std::string m = hasValue ? args[++i] : std::string();
        if (m == "maximum")
            options.method = analysis::maximumValueMethod;
        else if (m == "calculated")
            options.method = analysis::calculatedMethod;
        else
            return UsageError("--method is 'maximum' or 'calculated'");
    } else {
        return std::nullopt;
    }
    return exitOk;
}

std::optional<int> TakeSharedOption(const Args& args, std::size_t& i, PeakOptions& options,
                                    OutputFormat& format) {
    if (args[i] != "--format")
        return TakePeakOption(args, i, options);
    // A missing value becomes an empty text, which matches neither format and ends in the usage
    // message.
    const std::string f = i + 1 < args.size() ? args[++i] : std::string();
    if (f == "csv")
        format = OutputFormat::csv;
    else if (f == "json")
        format = OutputFormat::json;
    else
        return UsageError("--format is 'csv' or 'json'");
    return exitOk;
}

analysis::PeakInputs PeakInputsFor(const LoadedRun& run, const PeakOptions& options) {
    analysis::PeakInputs in;
    in.timeRange = run.timeAxis;
    in.currentRange = run.currentAxis;
    in.points = run.contents.points.points();
    in.currentShift = run.contents.parameters.currentShift;
    in.peakWidth = options.width;
    in.cutOffLevel = options.cutOff;
    in.method = options.method;
    return in;
}

// The flush is part of the check: short output may sit in the buffer, and a full disk shows only
// when it is written out.
int WriteOut(const std::string& text) {
    // Binary write: the CR LF line ends go out as they are.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout))
        return InputError("cannot write to standard output.");
    return exitOk;
}

bool MeasureAsSettingsSay(const LoadedRun& run, const PeakOptions& options,
                          const quantification::QuantifySettings& settings,
                          std::vector<quantification::MeasuredPeak>& peaks, std::string& error) {
    analysis::PeakInputs in = PeakInputsOf(run, options);
    // The settings' width, cut-off and method must all be set, as Quantified ensures beforehand;
    // value() throws on an empty one.
    in.peakWidth = Real6::of(settings.peakWidth.value());
    in.cutOffLevel = Real6::of(settings.cutOffLevel.value());
    in.method = settings.method.value();
    return quantification::MeasurePeaks(in, settings.detection, peaks, error);
}

} // namespace tool

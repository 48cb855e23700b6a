#pragma once
// The peak settings of the report on the command line, the same for `analyse`, `quantify`
// and `print --report`: --width S, --cutoff PCT, --method maximum|calculated. Defaults are
// the program's own (10 s, 10 %, maximum value); width and cut-off are read as the report
// dialog reads its fields: a decimal number greater than zero, nothing after it. And the
// output format of the batch forms: --format csv|json.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/peak_analysis.h"
#include "command.h"
#include "core/real6.h"
#include "quantification/measured_peaks.h"
#include "quantification/quantify.h"

namespace tool {

struct PeakOptions {
    Real6 width = Real6::of(10);
    Real6 cutOff = Real6::of(10);
    std::uint16_t method = analysis::maximumValueMethod;
};

enum class OutputFormat { table, csv, json };

// Takes the peak option at args[i] (and its value, moving i past it). Gives nullopt when
// args[i] is no peak option, exitOk when it was taken, the usage error's status otherwise.
std::optional<int> TakePeakOption(const Args& args, std::size_t& i, PeakOptions& options);

// The same for a peak option or --format.
std::optional<int> TakeSharedOption(const Args& args, std::size_t& i, PeakOptions& options,
                                    OutputFormat& format);

// The report's inputs for a loaded run with these settings, as the report dialog makes them.
struct LoadedRun;
analysis::PeakInputs PeakInputsFor(const LoadedRun& run, const PeakOptions& options);
inline analysis::PeakInputs PeakInputsOf(const LoadedRun& run, const PeakOptions& options) {
    return PeakInputsFor(run, options);
}

// The peaks of a loaded run as a quantification's settings measure them: their detection, and
// their peak width, cut-off level and method, which must all be set. False with the reason in
// `error`.
bool MeasureAsSettingsSay(const LoadedRun& run, const PeakOptions& options,
                          const quantification::QuantifySettings& settings,
                          std::vector<quantification::MeasuredPeak>& peaks, std::string& error);

// Text on standard output as it is (CR LF line ends untouched); exit status.
int WriteOut(const std::string& text);

} // namespace tool

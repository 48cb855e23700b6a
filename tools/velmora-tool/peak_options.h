#pragma once
// The report's peak settings on the command line, shared by analyse and quantify:
//   --width S  --cutoff PCT  --method maximum|calculated
// with the program's defaults (10 s, 10 %, maximum value). Width and cut-off are read as the
// report dialog reads its fields: a decimal number greater than zero, nothing after it.
// And the output format of the batch forms: --format csv|json.
#include <optional>
#include <string>

#include "analysis/peak_analysis.h"
#include "command.h"
#include "core/real6.h"
#include "data_file_input.h"

namespace tool {

struct PeakOptions {
    Real6 width = Real6::of(10);
    Real6 cutOff = Real6::of(10);
    std::uint16_t method = analysis::maximumValueMethod;
};

enum class OutputFormat { table, csv, json };

// Takes the option at args[i] (and its value, moving i on) when it is a peak option or
// --format. Gives nullopt when args[i] is neither, otherwise the exit status of a usage
// error or exitOk.
std::optional<int> TakeSharedOption(const Args& args, std::size_t& i, PeakOptions& options,
                                    OutputFormat& format);

// The analysis inputs of a loaded run with these settings, as the report dialog makes them.
analysis::PeakInputs PeakInputsOf(const LoadedRun& run, const PeakOptions& options);

// Text on standard output as it is (CR LF line ends untouched); exit status.
int WriteOut(const std::string& text);

} // namespace tool

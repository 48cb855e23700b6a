#pragma once
// The peak settings of the report on the command line, the same for `analyse` and for
// `print --report`: --width S, --cutoff PCT, --method maximum|calculated. Defaults are the
// program's own (10 s, 10 %, maximum value); width and cut-off are read as the report
// dialog reads its fields: a decimal number greater than zero, nothing after it.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "analysis/peak_analysis.h"
#include "command.h"
#include "core/real6.h"

namespace tool {

struct PeakOptions {
    Real6 width = Real6::of(10);
    Real6 cutOff = Real6::of(10);
    std::uint16_t method = analysis::maximumValueMethod;
};

// Takes the peak option at args[i] (and its value, moving i past it). Gives nullopt when
// args[i] is no peak option, exitOk when it was taken, the usage error's status otherwise.
std::optional<int> TakePeakOption(const Args& args, std::size_t& i, PeakOptions& options);

// The report's inputs for a loaded run with these settings.
struct LoadedRun;
analysis::PeakInputs PeakInputsFor(const LoadedRun& run, const PeakOptions& options);

} // namespace tool

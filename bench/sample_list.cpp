// Loading a sample list of 10 000 and 100 000 rows: the file reader's whole path (the UTF-8
// check, the separator, the records, each row, the replicate and case checks), in the
// program's own comma-separated form and in a spreadsheet's semicolon form with decimal
// commas and Windows-1252 text. Rows come in groups of three replicates, standards among
// them, so the name lookups see as many names as a sequencer's list has.
#include <benchmark/benchmark.h>

#include <string>

#include "quantification/sample_list.h"

namespace {

std::string ListText(std::int64_t rows, bool spreadsheet) {
    const char sep = spreadsheet ? ';' : ',';
    std::string text =
        std::string("name") + sep + "type" + sep + "concentration" + sep + "unit\r\n";
    for (std::int64_t r = 0; r < rows; ++r) {
        const std::int64_t group = r / 3;
        if (group % 10 == 0)
            text += "Std " + std::to_string(group) + sep + "standard" + sep +
                    (spreadsheet ? "12,5" : "12.5") + sep;
        else
            text += (spreadsheet ? "Flu\xDF " : "River ") + std::to_string(group) + sep + "sample" +
                    sep + sep;
        text += r == 0 ? (spreadsheet ? "\xB5mol/L" : "umol/L") : "";
        text += "\r\n";
    }
    return text;
}

void LoadSampleListRows(benchmark::State& state) {
    const std::string text = ListText(state.range(0), state.range(1) != 0);
    std::string error;
    for (auto _ : state) {
        const auto list = quantification::ParseSampleList(text, error);
        if (!list)
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(list);
    }
    state.SetComplexityN(state.range(0));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

// Rows, and 0 for the program's form or 1 for the spreadsheet's.
BENCHMARK(LoadSampleListRows)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();

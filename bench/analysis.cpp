// Peak analysis of a full run: 16300 points (the collection's working size), 50 injections.
// Goal: at most 100 microseconds median.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "analysis/peak_analysis.h"

namespace {

// A 0.1 s period run on the default current axis ('-1' / '1 uA'): flow-injection peaks with
// a fast rise and a tailing decay on a slowly drifting, noisy baseline.
std::vector<DataPoint> Run() {
    constexpr int count = 16300, peaks = 50;
    std::mt19937 rng(3);
    std::normal_distribution<double> noise(0, 4e-9);
    std::vector<DataPoint> points;
    points.reserve(count);
    const double spacing = count * 0.1 / peaks;
    for (int i = 0; i < count; ++i) {
        const double t = i * 0.1;
        const double sinceInjection = std::fmod(t, spacing) - 5;
        const double peak = sinceInjection < 0
                                ? 0.6e-6 * std::exp(-sinceInjection * sinceInjection / 2)
                                : 0.6e-6 * std::exp(-sinceInjection / 4);
        points.push_back({Real6::of(t), Real6::of(peak + 2e-9 * t / 100 + noise(rng))});
    }
    return points;
}

AxisRange CurrentAxis() {
    AxisRange r;
    r.min = Real6::of(-1e-6);
    r.max = Real6::of(1e-6);
    r.maxAbs = r.max;
    r.decimals = 3;
    r.unitFactor = Real6::of(1e-6);
    r.unitText = "uA";
    return r;
}

AxisRange TimeAxis() {
    AxisRange r;
    r.max = Real6::of(2000);
    r.maxAbs = r.max;
    r.decimals = 0;
    r.unitFactor = Real6::of(1);
    r.unitText = "s";
    return r;
}

void AnalyseFullRun(benchmark::State& state) {
    static const std::vector<DataPoint> points = Run();
    analysis::PeakInputs in;
    in.points = points;
    in.currentShift = Real6::of(state.range(1) ? 1e-8 : 0);
    in.timeRange = TimeAxis();
    in.currentRange = CurrentAxis();
    in.peakWidth = Real6::of(10);
    in.cutOffLevel = Real6::of(10);
    in.method = static_cast<std::uint16_t>(state.range(0));
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string table = analysis::AnalysePeaks(in);
        size = table.size();
        benchmark::DoNotOptimize(table.data());
    }
    state.counters["table_chars"] = static_cast<double>(size);
}

// The floor under the analysis on this machine: one pass that decodes and sums every stored
// current. The analysis reads each point about twice (scan, area walks), so its median
// should stay within a small multiple of this one.
void ReadEveryCurrentOnce(benchmark::State& state) {
    static const std::vector<DataPoint> points = Run();
    for (auto _ : state) {
        double sum = 0;
        for (const auto& p : points)
            sum += analysis::StoredValue(p.current);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(ReadEveryCurrentOnce)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

BENCHMARK(AnalyseFullRun)
    ->ArgNames({"method", "shift"})
    ->Args({analysis::maximumValueMethod, 0})
    ->Args({analysis::calculatedMethod, 0})
    ->Args({analysis::maximumValueMethod, 1})
    ->Args({analysis::calculatedMethod, 1})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();

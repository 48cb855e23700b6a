// Peaks given by injection against peaks in time order: a day's sequence of 200 injections
// (20 standards in 5 levels, 180 samples in triplicate), one peak each 5 s after its
// injection, the computation the window repeats on every click. The peaks' figures are made
// up here, not measured: the assignment's cost does not depend on the points. The same day
// with each sample one row injected three times costs the same.
#include <benchmark/benchmark.h>

#include <vector>

#include "quantification/injection_assignment.h"

namespace {

using namespace quantification;

constexpr int injections = 200;

double ConcentrationOf(int k) {
    return k < 20 ? 2.0 * (k % 5 + 1) : 1.0 + (k / 3 * 37 % 90) / 10.0;
}

struct Sequence {
    std::vector<MeasuredPeak> peaks;
    SampleList list;
    std::vector<Injection> injections;
};

const Sequence& DaysSequence() {
    static const Sequence s = [] {
        Sequence s;
        for (int k = 0; k < injections; ++k) {
            const std::string name =
                k < 20 ? "S" + std::to_string(k % 5) : "X" + std::to_string(k / 3);
            s.list.rows.push_back(
                k < 20 ? SampleRow{name, SampleType::standard, ConcentrationOf(k), false}
                       : SampleRow{name, SampleType::sample, {}, false});
            const double t = 10.0 + 30.0 * k;
            s.injections.push_back({static_cast<std::size_t>(k), name, t});
            MeasuredPeak p;
            p.time = t + 5;
            p.height = p.heightAboveBaseline = 0.07e-6 * ConcentrationOf(k);
            p.area = p.areaAboveBaseline = 3 * p.height;
            p.startTime = t + 3;
            p.endTime = t + 25;
            s.peaks.push_back(p);
        }
        return s;
    }();
    return s;
}

void ByInjection(benchmark::State& state) {
    const Sequence& s = DaysSequence();
    for (auto _ : state) {
        const auto q = QuantifyByInjection(s.peaks, s.list, {}, s.injections);
        benchmark::DoNotOptimize(q.samples.data());
    }
}

// The same day as the sequence dialog's replicate injections give it: each sample a row of
// its own injected three times in a row.
void ByReplicateInjection(benchmark::State& state) {
    const Sequence& s = DaysSequence();
    SampleList list;
    std::vector<Injection> replicated;
    for (const Injection& injection : s.injections) {
        if (list.rows.empty() || list.rows.back().name != injection.name)
            list.rows.push_back(s.list.rows[injection.row]);
        replicated.push_back({list.rows.size() - 1, injection.name, injection.time});
    }
    for (auto _ : state) {
        const auto q = QuantifyByInjection(s.peaks, list, {}, replicated);
        benchmark::DoNotOptimize(q.samples.data());
    }
}

void InTimeOrder(benchmark::State& state) {
    const Sequence& s = DaysSequence();
    for (auto _ : state) {
        const auto q = Quantify(s.peaks, s.list, {});
        benchmark::DoNotOptimize(q.samples.data());
    }
}

BENCHMARK(ByInjection)->Unit(benchmark::kMicrosecond);
BENCHMARK(ByReplicateInjection)->Unit(benchmark::kMicrosecond);
BENCHMARK(InTimeOrder)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

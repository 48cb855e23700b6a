// Quantification of a full run: 16300 points, 50 injections (10 standards in 5 levels, 40
// samples), from the stored points to the samples' concentrations. The window recomputes
// the whole quantification on every change of a setting, so this is what a click costs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "quantification/quantify.h"

namespace {

// Run and List both build on these two, so point data and sample list keep the same number of
// injections when one is changed.
constexpr int count = 16300, injections = 50;

// Concentration of injection k: two rounds of five standards, then samples.
double ConcentrationOf(int k) {
    // Standards k = 2 and k = 7 both give 2.0 * 3 = 6; sample k = 12 gives 444 % 90 = 84, so 9.4.
    // Samples stay between 1.0 and 9.9.
    return k < 10 ? 2.0 * (k % 5 + 1) : 1.0 + (k * 37 % 90) / 10.0;
}

std::vector<DataPoint> Run() {
    // The fixed seed gives every benchmark here the same points, so their times compare.
    std::mt19937 rng(3);
    std::normal_distribution<double> noise(0, 4e-9);
    std::vector<DataPoint> points;
    // 16300 points at 0.1 s are 1630 s, so each injection gets a slot of 32.6 s. The last point,
    // at 1629.9 s, still falls in slot 49, which keeps k below injections.
    const double spacing = count * 0.1 / injections;
    for (int i = 0; i < count; ++i) {
        const double t = i * 0.1;
        const int k = static_cast<int>(t / spacing);
        // Seconds from the peak's top, which lies 5 s into the slot: negative on the rise, up to
        // about 27.6 on the tail.
        const double since = std::fmod(t, spacing) - 5;
        // Both branches are 1 at the top, so the curve has no step there. By the slot's end the
        // tail is down to about 0.001 and hardly lifts the next peak.
        const double shape = since < 0 ? std::exp(-since * since / 2) : std::exp(-since / 4);
        const double y = 0.07e-6 * ConcentrationOf(k) * shape + 2e-8 + noise(rng);
        points.push_back({Real6::of(t), Real6::of(y)});
    }
    return points;
}

analysis::PeakInputs Inputs(const std::vector<DataPoint>& points) {
    analysis::PeakInputs in;
    in.points = points;
    // The tallest peak, 0.07e-6 * 10 on the 2e-8 baseline, reaches about 0.72e-6 and stays inside
    // this range.
    in.currentRange.maxAbs = Real6::of(1e-6);
    in.peakWidth = Real6::of(10);
    in.cutOffLevel = Real6::of(10);
    return in;
}

// Row k describes injection k of Run, so the rows must keep the order of the peaks in time. Names
// repeat: k = 0 and 5 are both S0, k = 10 and 30 both X10.
quantification::SampleList List() {
    using quantification::SampleType;
    quantification::SampleList list;
    for (int k = 0; k < injections; ++k)
        list.rows.push_back(
            k < 10 ? quantification::SampleRow{"S" + std::to_string(k % 5), SampleType::standard,
                                               ConcentrationOf(k), false}
                   : quantification::SampleRow{
                         "X" + std::to_string(k % 20), SampleType::sample, {}, false});
    return list;
}

void MeasurePeaksOfAFullRun(benchmark::State& state) {
    // Static, because the library may call this function several times while it settles the
    // iteration count.
    static const std::vector<DataPoint> points = Run();
    const analysis::PeakInputs in = Inputs(points);
    std::vector<quantification::MeasuredPeak> peaks;
    std::string error;
    for (auto _ : state) {
        quantification::MeasurePeaks(in, peaks, error);
        benchmark::DoNotOptimize(peaks.data());
    }
    // The last pass's count, to be read against the 50 injections made.
    state.counters["peaks"] = static_cast<double>(peaks.size());
}

void QuantifyFiftyInjections(benchmark::State& state) {
    static const std::vector<DataPoint> points = Run();
    std::vector<quantification::MeasuredPeak> peaks;
    std::string error;
    // Measured once, outside the loop, so that only Quantify is timed.
    quantification::MeasurePeaks(Inputs(points), peaks, error);
    const quantification::SampleList list = List();
    quantification::QuantifySettings settings;
    // The registered arguments 0, 1 and 2 are cast straight to Model, so reordering that enum
    // would silently change which fit each result stands for.
    settings.model = static_cast<quantification::Model>(state.range(0));
    for (auto _ : state) {
        const auto q = quantification::Quantify(peaks, list, settings);
        benchmark::DoNotOptimize(q.samples.data());
    }
}

// The same run's peaks above its tracked baseline and noise, the quantification's default.
void TrackedPeaksOfAFullRun(benchmark::State& state) {
    static const std::vector<DataPoint> points = Run();
    const analysis::PeakInputs in = Inputs(points);
    std::vector<quantification::MeasuredPeak> peaks;
    std::string error;
    for (auto _ : state) {
        // Same inputs as MeasurePeaksOfAFullRun, so the difference in time comes from the
        // detection chosen here.
        quantification::MeasurePeaks(in, quantification::Detection::baseline, peaks, error);
        benchmark::DoNotOptimize(peaks.data());
    }
    state.counters["peaks"] = static_cast<double>(peaks.size());
}

BENCHMARK(MeasurePeaksOfAFullRun)->Unit(benchmark::kMicrosecond);
BENCHMARK(TrackedPeaksOfAFullRun)->Unit(benchmark::kMicrosecond);
// Linear, through zero, quadratic.
BENCHMARK(QuantifyFiftyInjections)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

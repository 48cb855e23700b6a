// The run's data at its full size: 16300 points recorded, saved, loaded and exported.
#include <benchmark/benchmark.h>
#include <cmath>

#include "datafile/data_file.h"
#include "datafile/text_export.h"

namespace {

constexpr int fullRun = 16300;

// Fixed input for the benchmarks below: times from 0 to 1629.9 s in steps of 0.1 s, and a sine of
// 1e-6 amplitude that repeats about every 628 points.
PointCollection FullRun() {
    PointCollection c;
    for (int i = 0; i < fullRun; ++i)
        c.append(DataPoint{Real6::of(i * 0.1), Real6::of(1e-6 * std::sin(i * 0.01))});
    return c;
}

void RecordFullRun(benchmark::State& state) {
    const DataPoint point{Real6::of(1.0), Real6::of(1e-6)};
    for (auto _ : state) {
        // A new collection in each pass, so growing from empty and freeing the points are timed as
        // well.
        PointCollection c;
        for (int i = 0; i < fullRun; ++i)
            c.append(point);
        benchmark::DoNotOptimize(c.lastPoint());
    }
}
BENCHMARK(RecordFullRun);

void WalkAllPoints(benchmark::State& state) {
    const PointCollection c = FullRun();
    for (auto _ : state) {
        double sum = 0;
        // Each current is converted to a double on the way, so the time covers the conversion as
        // well as the walk; handing over the sum keeps the loop from being optimised away.
        for (const DataPoint& p : c.points())
            sum += p.current.value();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(WalkAllPoints);

void FileBytesOfFullRun(benchmark::State& state) {
    PointCollection c = FullRun();
    // The parameter item follows the points and is added before the timed loop, so only making the
    // bytes is measured.
    c.append(std::make_unique<ParameterItem>(ParameterItem{DefaultParameterRecord()}));
    for (auto _ : state)
        benchmark::DoNotOptimize(DataFileBytes(c));
}
BENCHMARK(FileBytesOfFullRun);

void ParseFullRun(benchmark::State& state) {
    PointCollection c = FullRun();
    c.append(std::make_unique<ParameterItem>(ParameterItem{DefaultParameterRecord()}));
    // The input is whatever DataFileBytes writes, made once, so a change to the writer also
    // changes what is parsed here.
    const auto bytes = DataFileBytes(c);
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseDataFile(bytes.data(), bytes.size(), "run.fia"));
}
BENCHMARK(ParseFullRun);

void TextExportOfFullRun(benchmark::State& state) {
    const PointCollection c = FullRun();
    // Only the unit texts, factors and decimals are set; the axis limits stay at their defaults.
    AxisRange time, current;
    time.unitText = CountedString("s");
    time.unitFactor = Real6::of(1);
    time.decimals = 1;
    current.unitText = CountedString("uA");
    current.unitFactor = Real6::of(1e-6);
    current.decimals = 3;
    for (auto _ : state)
        benchmark::DoNotOptimize(TextExportBytes(c, DefaultParameterRecord(), time, current));
}
BENCHMARK(TextExportOfFullRun);

} // namespace

BENCHMARK_MAIN();

// The simulated rig's pace: conversions per second of the sampling step's averaging loop,
// and how long claiming and releasing the four modules take (four holder names through the
// shared state file under its lock, as ClaimModules and ReleaseModules do it).
#include "instrument/simulated/simulated_instruments.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// A private state directory, so the benchmark neither disturbs nor meets the operator's rig.
struct PrivateRig {
    std::string directory;
    std::unique_ptr<SimulatedRig> rig;

    PrivateRig() {
        // In the runtime directory, where the shared state lives by default.
        std::string pattern = RuntimeDirectory() + "/velmora-bench-XXXXXX";
        directory = mkdtemp(pattern.data());
        SimulatedRigOptions options;
        options.stateDirectory = directory;
        options.seed = 1;
        rig = std::make_unique<SimulatedRig>(options);
    }
    ~PrivateRig() {
        rig.reset();
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
};

void Claim(SimulatedRig& rig, std::uint8_t& channel) {
    benchmark::DoNotOptimize(rig.AdcOwner());
    benchmark::DoNotOptimize(rig.DacOwner());
    benchmark::DoNotOptimize(rig.NorbOwner());
    channel = rig.TimerFindFree();
    rig.NorbSetOwner("Velmora");
    rig.AdcSetOwner("Velmora");
    rig.DacSetOwner("Velmora");
    rig.TimerSetOwner(channel, "Velmora");
}

void Release(SimulatedRig& rig, std::uint8_t channel) {
    rig.DacOutputVolts(Real6::of(0.0));
    rig.NorbOff();
    rig.NorbSetOwner("");
    rig.AdcSetOwner("");
    rig.DacSetOwner("");
    rig.TimerSetOwner(channel, "");
}

void BM_ConversionLoop(benchmark::State& state) {
    PrivateRig p;
    SimulatedRig& rig = *p.rig;
    rig.AdcConfigure(2, Real6::of(2.0));
    rig.NorbSelectRange(3);
    rig.NorbOn();
    rig.NorbElectrodesOn();
    std::uint64_t sum = 0;
    // As the sampling step converts: a code counts only when the converter answered.
    for (auto _ : state) {
        rig.AdcStartConversion();
        const std::uint16_t code = rig.AdcReadRaw();
        if (rig.AdcLastReadMeasured())
            sum += code;
        benchmark::DoNotOptimize(rig.TimerMilliseconds());
    }
    benchmark::DoNotOptimize(sum);
    state.counters["conversions/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConversionLoop)->MinTime(0.5);

void BM_Claim(benchmark::State& state) {
    PrivateRig p;
    std::uint8_t channel = 0;
    for (auto _ : state) {
        Claim(*p.rig, channel);
        state.PauseTiming();
        Release(*p.rig, channel);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Claim)->Unit(benchmark::kMicrosecond);

void BM_Release(benchmark::State& state) {
    PrivateRig p;
    std::uint8_t channel = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Claim(*p.rig, channel);
        state.ResumeTiming();
        Release(*p.rig, channel);
    }
}
BENCHMARK(BM_Release)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

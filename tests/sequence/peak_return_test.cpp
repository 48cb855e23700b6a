// When the last injection's peak is back at the baseline, on made traces whose every part is
// known: the rig's own peak shape (a plug rising within a second and tailing off with a 3 s
// time constant) on a baseline of 20 nA, white noise of 0.3 nA, a sample every 0.1 s. The
// watch must find each real peak back once its tail is down, and never end a run on noise, on
// a blank, or on the tail of the peak before.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "instrument/simulated/flow_cell.h"
#include "sequence/peak_return.h"

namespace {

using sequence::PeakReturn;

constexpr double period = 0.1;
constexpr double nA = 1e-9;

struct Peak {
    double injected; // seconds
    double height;   // amperes, negative for a reduction peak
};

struct Trace {
    const char* name;
    std::vector<Peak> peaks;      // the injections that give a peak
    std::vector<double> injected; // every injection's moment, the last one watched
    std::function<double(double)> baseline;
    double noise = 0.3 * nA;
    bool quantised = false; // the converter's codes: 1 nA steps
    // Whether the last injection gives a peak that must be found back.
    bool peakComes = true;
    // The most of its height the last peak may keep when found back: 3 % (a tail of a 3 s time
    // constant falls by half a percent of the height a second at 1.8 %, and the noise), or
    // three noises of a small peak.
    double remainderAtMost = 0.03;
};

double Flat(double) {
    return 20 * nA;
}

// The current of a trace at t without noise, and the last injection's own part of it.
double Clean(const Trace& trace, double t) {
    double y = trace.baseline(t);
    for (const Peak& p : trace.peaks)
        y += p.height * FlowCell::PeakShape(t - p.injected);
    return y;
}

struct Watched {
    std::optional<double> backAt, topAt;
};

// The trace sampled for a minute after its last injection, each injection heard at the first
// sample at or after its moment, as the sequence makes it.
Watched Watch(const Trace& trace, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::normal_distribution<double> noise(0.0, trace.noise);
    PeakReturn watch;
    std::size_t next = 0;
    const double end = trace.injected.back() + 60;
    for (int k = 0; k * period <= end; ++k) {
        const double t = k * period;
        double y = Clean(trace, t) + noise(random);
        if (trace.quantised)
            y = std::round(y / nA) * nA;
        watch.Sample(t, y);
        if (next < trace.injected.size() && t >= trace.injected[next] - 1e-9) {
            ++next;
            watch.Injected(t, next == trace.injected.size());
        }
    }
    return {watch.backAt(), watch.topAt()};
}

const Trace traces[] = {
    {"ACleanPeak", {{40, 100 * nA}}, {10, 40}, Flat},
    // Three noises are 15 % of its height: near the foot within them.
    {"ASmallPeakTwentyTimesTheNoise", {{40, 6 * nA}}, {40}, Flat, 0.3 * nA, false, true, 0.15},
    {"ALargePeak", {{10, 800 * nA}, {40, 800 * nA}}, {10, 40}, Flat},
    // A sample list's rows 30 s apart, the last one low after a high one.
    {"ALowRowAfterAHighOne", {{10, 800 * nA}, {40, 800 * nA}, {70, 40 * nA}}, {10, 40, 70}, Flat},
    // Injected 8 s after the one before: its foot lies on that peak's falling tail.
    {"APeakOnThePreviousOnesTail", {{30, 400 * nA}, {38, 60 * nA}}, {30, 38}, Flat},
    {"AReductionPeak", {{10, -300 * nA}, {40, -300 * nA}}, {10, 40}, Flat},
    // A baseline climbing 0.2 nA a second, 12 nA over the minute.
    {"ABaselineDriftingUp", {{40, 50 * nA}}, {40}, [](double t) { return 20 * nA + 0.2 * nA * t; }},
    {"ABaselineDriftingDown",
     {{40, 50 * nA}},
     {40},
     [](double t) { return 40 * nA - 0.2 * nA * t; }},
    // The drift of a day's run: slow waves a few nanoamperes high, falling before the
    // injection and turning up under the peak.
    {"ABaselineTurningUnderThePeak",
     {{40, 40 * nA}},
     {40},
     [](double t) { return 20 * nA + 3 * nA * std::cos(2 * 3.14159265 * (t - 60) / 173); }},

    {"NoiseOnly", {}, {40}, Flat, 0.3 * nA, false, false},
    {"NoiseOnAQuietConverter", {}, {40}, Flat, 0.2 * nA, true, false},
    {"ACurrentThatNeverMoves", {}, {40}, Flat, 0, false, false},
    // A blank injected on the falling tail of a large peak: the tail sinking to the baseline
    // is not a peak come and gone.
    {"ABlankOnThePreviousPeaksTail", {{30, 600 * nA}}, {30, 34}, Flat, 0.3 * nA, false, false},
    {"ABlankAfterARow", {{10, 200 * nA}}, {10, 40}, Flat, 0.3 * nA, false, false},
    // A peak's height below ten noises is not told from noise: treated as no peak.
    {"APeakLostInNoise", {{40, 1 * nA}}, {40}, Flat, 0.3 * nA, false, false},
    {"ADriftAloneAfterABlank",
     {{10, 100 * nA}},
     {10, 40},
     [](double t) { return 20 * nA + 0.3 * nA * t; },
     0.3 * nA,
     false,
     false},
};

class APeakReturn : public testing::TestWithParam<Trace> {};

TEST_P(APeakReturn, IsFoundBackOnlyOnceTheLastPeakHasComeAndGone) {
    const Trace& trace = GetParam();
    // Each trace under ten draws of its noise.
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(seed);
        const Watched seen = Watch(trace, seed);
        if (!trace.peakComes) {
            EXPECT_FALSE(seen.backAt) << "found back at " << *seen.backAt << " s";
            continue;
        }
        ASSERT_TRUE(seen.backAt) << "the peak was never found back";
        ASSERT_TRUE(seen.topAt);
        const Peak& last = trace.peaks.back();
        const double top = last.injected + FlowCell::PeakMaximumSeconds();
        // Its top is the peak's own, within the running mean's lag and the noise.
        EXPECT_NEAR(*seen.topAt, top, 0.6);
        // Back once its own part has fallen to a few hundredths of its height: the tail is down.
        const double remainder = FlowCell::PeakShape(*seen.backAt - last.injected);
        EXPECT_LE(remainder, trace.remainderAtMost) << "back at " << *seen.backAt << " s";
        // And not long after: a tail of a 3 s time constant is below 1 % within 14 s of its top.
        EXPECT_LE(*seen.backAt, top + 20);
    }
}

INSTANTIATE_TEST_SUITE_P(Traces, APeakReturn, testing::ValuesIn(traces),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(APeakReturnWithoutSamples, WaitsForTheLatestEnd) {
    // An injection heard before any sample, or with too few to know the noise, gives no "back".
    PeakReturn none;
    none.Injected(0, true);
    for (int k = 0; k < 600; ++k)
        none.Sample(k * period, (k > 20 && k < 80 ? 100 : 20) * nA);
    EXPECT_FALSE(none.backAt());

    PeakReturn few;
    for (int k = 0; k < 3; ++k)
        few.Sample(k * period, 20 * nA);
    few.Injected(0.2, true);
    EXPECT_FALSE(few.noise());
    for (int k = 3; k < 600; ++k)
        few.Sample(k * period, (k > 20 && k < 80 ? 100 : 20) * nA);
    EXPECT_FALSE(few.backAt());
}

} // namespace

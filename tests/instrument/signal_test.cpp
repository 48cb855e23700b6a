// The signal of the simulated rig: noise that averaging reduces, reproducible with a fixed
// seed, and flow-injection peaks of the expected shape and height.
#include "instrument/simulated/flow_cell.h"
#include "rig_fixture.h"

#include <cmath>
#include <numeric>
#include <vector>

namespace {

using Signal = RigTest;

double StandardDeviation(const std::vector<double>& values) {
    const double mean = std::accumulate(values.begin(), values.end(), 0.0) / values.size();
    double sum = 0;
    for (double v : values)
        sum += (v - mean) * (v - mean);
    return std::sqrt(sum / (values.size() - 1));
}

std::vector<double> Means(SimulatedRig& rig, int count, int conversionsEach) {
    std::vector<double> means;
    for (int i = 0; i < count; ++i) {
        double sum = 0;
        for (int n = 0; n < conversionsEach; ++n) {
            rig.AdcStartConversion();
            sum += rig.AdcReadRaw();
        }
        means.push_back(rig.AdcRawToVolts(Real6::of(sum / conversionsEach)).value());
    }
    return means;
}

// One sampling step as the program makes it: convert until the window has passed, then
// turn the mean code into amperes with the range factor.
double SampleAmperes(SimulatedRig& rig, std::int32_t windowMs) {
    double sum = 0;
    long count = 0;
    const std::int32_t t0 = rig.TimerMilliseconds();
    do {
        rig.AdcStartConversion();
        ++count;
        sum += rig.AdcReadRaw();
    } while (rig.TimerMilliseconds() - t0 <= windowMs);
    return rig.AdcRawToVolts(Real6::of(sum / count)).value() * rig.NorbRangeFactor().value();
}

void SetUpForMeasuring(SimulatedRig& rig, double volts, double halfAxis) {
    rig.DacSelectRangeFor(Real6::of(volts * 1.1));
    rig.DacOutputCode(rig.DacVoltsToCode(Real6::of(volts)));
    rig.NorbOff();
    rig.NorbSelectRange(rig.NorbRangeFor(Real6::of(halfAxis)));
    rig.NorbOn();
    rig.TimerWait(Real6::of(10));
    rig.NorbElectrodesOn();
    rig.TimerWait(Real6::of(5));
    rig.NorbSetElectrodes(3);
    rig.AdcConfigure(2, Real6::of(2.0));
    rig.AdcPrepare();
}

TEST_F(Signal, AveragingReducesNoiseByTheRootOfTheCount) {
    RunSim({"schedule", "0"});
    auto rig = MakeRig(1234);
    rig->AdcConfigure(2, Real6::of(2.0));
    rig->NorbSelectRange(3);
    rig->NorbOn(); // electrodes off: the converter's zero and noise only
    const double single = StandardDeviation(Means(*rig, 4000, 1));
    const double averaged = StandardDeviation(Means(*rig, 400, 100));
    EXPECT_GT(single, 0.002) << "conversions are noisy";
    EXPECT_NEAR(single / averaged, 10.0, 1.5);
}

TEST_F(Signal, FixedSeedRepeatsTheReadings) {
    auto first = MakeRig(99);
    const double start = clock_->Seconds();
    first->AdcConfigure(2, Real6::of(2.0));
    const std::vector<double> a = Means(*first, 50, 1);
    first.reset();
    *clock_ = ManualRigClock(start);
    auto second = MakeRig(99);
    second->AdcConfigure(2, Real6::of(2.0));
    EXPECT_EQ(Means(*second, 50, 1), a);
    auto other = MakeRig(100);
    other->AdcConfigure(2, Real6::of(2.0));
    EXPECT_NE(Means(*other, 50, 1), a);
}

TEST(FlowCellShape, FastRiseAndTailingDecay) {
    const double top = FlowCell::PeakMaximumSeconds();
    EXPECT_EQ(FlowCell::PeakShape(0.0), 0.0);
    EXPECT_EQ(FlowCell::PeakShape(0.9), 0.0) << "the plug has not reached the electrode yet";
    EXPECT_NEAR(FlowCell::PeakShape(top), 1.0, 1e-12);
    EXPECT_LT(FlowCell::PeakShape(top - 0.01), 1.0);
    EXPECT_LT(FlowCell::PeakShape(top + 0.01), 1.0);
    // The time from 10 % to the top is about a second; the tail takes several seconds.
    double rise10 = 0;
    for (double t = 0; t < top; t += 0.001)
        if (FlowCell::PeakShape(t) < 0.1)
            rise10 = t;
    EXPECT_GT(top - rise10, 0.3);
    EXPECT_LT(top - rise10, 1.2);
    EXPECT_GT(FlowCell::PeakShape(top + 3.0), 0.25);
    EXPECT_LT(FlowCell::PeakShape(top + 15.0), 0.02);
    EXPECT_LT(FlowCell::PeakShape(top + 28.0), 1e-3) << "gone before the next injection";
}

TEST(FlowCellShape, AListGivesItsConcentrationsOnceEachThenNothing) {
    FlowCell cell(5);
    cell.SetSchedule(20.0);
    const std::vector<double> list{2, 8, 0, 3.5};
    cell.SetSeries(1000.0, list);
    const double top = FlowCell::PeakMaximumSeconds();
    EXPECT_EQ(cell.Peaks(1000.0 - 20.0 + top), 0.0) << "nothing before the list begins";
    double spread = 0;
    for (std::size_t j = 0; j < list.size(); ++j) {
        const double amount = cell.SeriesAmount(j);
        // Each injection carries its own error of the amount, about 0.5 %.
        EXPECT_NEAR(amount, 1.0, 5 * cell::injectionRepeatability) << j;
        spread += (amount - 1) * (amount - 1);
        // The earlier peaks' tails are all but gone after 20 s (2e-3 of the largest).
        EXPECT_NEAR(cell.Peaks(1000.0 + 20.0 * j + top), list[j] * amount, j > 0 ? 2e-3 * 8 : 0)
            << j;
    }
    EXPECT_GT(spread, 0.0) << "the amounts vary";
    EXPECT_LT(cell.Peaks(1000.0 + 20.0 * 4 + top), 1e-2) << "no injection after the last";
    EXPECT_EQ(cell.Peaks(1000.0 + 20.0 * 6 + top), 0.0);
    // The same list gives the same errors; the standards come back without one.
    FlowCell again(5);
    again.SetSchedule(20.0);
    again.SetSeries(1000.0, list);
    EXPECT_EQ(again.SeriesAmount(1), cell.SeriesAmount(1));
    cell.SetSeries(0.0, {});
    // 3000 = 150 x 20: the third standard, with the tail of the one before (2 x 3e-3).
    EXPECT_NEAR(cell.Peaks(3000.0 + top), 5.0, 1e-2);
}

TEST(FlowCellShape, HeightsFollowTheStandardsAndThePotential) {
    FlowCell cell(5);
    cell.SetSchedule(30.0);
    const double top = FlowCell::PeakMaximumSeconds();
    const double standards[] = {1, 2, 5, 10, 1};
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(cell.Peaks(3000.0 + 30.0 * k + top), standards[k], 1e-3)
            << k; // 3000 = 100 x 30
    EXPECT_LT(FlowCell::Wave(-0.1), 0.01);
    EXPECT_NEAR(FlowCell::Wave(0.05), 0.5, 1e-12);
    EXPECT_GT(FlowCell::Wave(0.3), 0.99);
    // At the program's defaults, 100 mV and an axis of -1 to 1 uA, the largest standard
    // fills most of the upper half and the smallest still stands out of the baseline.
    const double base = cell.Baseline(3090.0 + top, 0.1);
    const double largest = cell.Current(3090.0 + top, 0.1) - base;
    EXPECT_GT(largest, 0.6e-6);
    EXPECT_LT(largest + base, 1.0e-6);
    EXPECT_GT(cell.Current(3000.0 + top, 0.1) - cell.Baseline(3000.0 + top, 0.1), 0.05e-6);
    EXPECT_LT(std::fabs(base), 0.1e-6);
}

// Through the modules, as a run at the defaults sees it: an injection asked for with
// velmora-sim gives a peak one transport delay later that rises within about a second and
// has fallen most of the way back after ten.
TEST_F(Signal, InjectionGivesAPeakAtTheDefaults) {
    RunSim({"schedule", "0"});
    auto rig = MakeRig(3);
    SetUpForMeasuring(*rig, 0.1, 0.5e-6);
    ASSERT_EQ(rig->NorbRangeFactor().value(), Real6::of(1e-6).value());
    const double before = SampleAmperes(*rig, 20);
    ASSERT_EQ(RunSim({"inject"}).exitCode, 0);
    rig->SyncSharedState();
    const double injected = clock_->Seconds();

    std::vector<double> times;
    std::vector<double> currents;
    for (int step = 0; step < 150; ++step) { // 15 s at a period of 0.1 s, damping 50
        clock_->WaitUntil(injected + 0.1 * (step + 1));
        times.push_back(clock_->Seconds() - injected);
        currents.push_back(SampleAmperes(*rig, 20));
    }
    const auto top = std::max_element(currents.begin(), currents.end()) - currents.begin();
    const double height = currents[top] - before;
    EXPECT_NEAR(times[top], FlowCell::PeakMaximumSeconds(), 0.2);
    EXPECT_GT(height, 0.05e-6) << "the first of the series, the smallest standard";
    EXPECT_LT(currents[5] - before, 0.05 * height) << "nothing before the plug arrives";
    EXPECT_GT(currents[top + 30] - before, 0.3 * height) << "a tail three seconds on";
    EXPECT_LT(currents.back() - before, 0.05 * height) << "back near the baseline";
}

} // namespace

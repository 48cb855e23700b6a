// The sampling step: the averaging window and its loop, the current through the range
// factor and the calibration, the status fields, the points and the run's two limits.
#include <deque>
#include <memory>

#include "calibration/calibration_table.h"
#include "graph/graph_view.h"
#include "measurement/run_timing.h"
#include "run_fixture.h"
#include "support/scripted_window_host.h"

namespace {

TEST(AveragingWindow, EdgeCases) {
    struct Case {
        int damping;
        double period;
        std::int32_t expected;
    };
    const Case cases[] = {
        {50, 2.0, 400},    // four tenths of the period at full damping, half of it here
        {100, 10.0, 2000}, // the cap
        {100, 4.99, 1996}, // just below the cap
        {100, 100.0, 2000}, {0, 2.0, 0},                    // one conversion or a few per step
        {25, 1.0, 100},     {50, 0.055, 11}, {1, 0.125, 1}, // 0.5 ms rounds away from zero
        {3, 0.125, 2},                                      // 1.5 ms
    };
    for (const Case& c : cases)
        EXPECT_EQ(run::AveragingWindowFor(c.damping, c.period), c.expected)
            << c.damping << " % of " << c.period << " s";
}

TEST_F(RunTest, TheRunsWindowFollowsDampingAndPeriod) {
    StartWindow();
    window->settings.SetDamping(50);
    window->settings.SetPeriod(Real6::of(2.0));
    host.clickButton(cmd::Run);
    EXPECT_EQ(window->acquisition.averagingWindow(), 400);
    EXPECT_EQ(TimerInterval(), 2000);
    host.clickButton(cmd::Pause);
    EXPECT_EQ(window->acquisition.averagingWindow(), 200);
    window->settings.SetDamping(100);
    window->settings.SetPeriod(Real6::of(10.0));
    host.clickButton(cmd::Run);
    EXPECT_EQ(window->acquisition.averagingWindow(), 2000) << "resume takes the window again";
}

TEST(AveragingWindow, PassesOnlyBeyondTheWindowAcrossTheWrap) {
    EXPECT_FALSE(run::AveragingWindowPassed(1000, 1100, 100));
    EXPECT_TRUE(run::AveragingWindowPassed(1000, 1101, 100));
    EXPECT_TRUE(run::AveragingWindowPassed(1000, 1001, 0));
    EXPECT_FALSE(run::AveragingWindowPassed(1000, 1000, 0));
    // The count wraps between the two readings.
    EXPECT_FALSE(run::AveragingWindowPassed(2147483600, -2147483600, 100));
    EXPECT_TRUE(run::AveragingWindowPassed(2147483600, -2147483500, 100));
}

// With the clock moving 1 ms a reading, a window of w ms converts w + 1 times: the loop goes
// on until the clock has moved on by more than the window.
TEST_F(RunTest, TheLoopConvertsUntilTheWindowHasPassed) {
    StartWindow();
    for (int damping : {0, 25}) {
        window->settings.SetDamping(static_cast<std::int16_t>(damping));
        window->settings.SetPeriod(Real6::of(1.0));
        window->document.MarkSaved(); // the previous run was saved: no question
        host.clickButton(cmd::Run);
        instruments.ClearCalls();
        Tick();
        const std::int32_t w = window->acquisition.averagingWindow();
        EXPECT_EQ(w, damping * 4);
        EXPECT_EQ(instruments.CountOf("AdcStartConversion"), static_cast<std::size_t>(w + 1));
        EXPECT_EQ(instruments.CountOf("AdcReadRaw"), static_cast<std::size_t>(w + 1));
        host.clickButton(cmd::Stop);
    }
}

TEST_F(RunTest, TheMeanGoesToTheModuleUnrounded) {
    StartWindow();
    window->settings.SetDamping(0);
    FourConversionsAMillisecond(
        [](int n) { return static_cast<std::uint16_t>(n % 2 ? 32768 : 32769); });
    host.clickButton(cmd::Run);
    instruments.ClearCalls();
    Tick();
    EXPECT_EQ(instruments.CountOf("AdcReadRaw"), 4u);
    EXPECT_EQ(Count("AdcRawToVolts 32768.5"), 1u);
}

// 80 readings a millisecond of full-scale codes over a 2 s window: 160 080 readings sum to
// about 1.05e10, far beyond 32 bits. The mean must still be exactly the code.
TEST_F(RunTest, TheSumOfALongWindowDoesNotOverflow) {
    StartWindow();
    window->settings.SetDamping(100);
    window->settings.SetPeriod(Real6::of(5.0));
    host.clickButton(cmd::Run);
    ASSERT_EQ(window->acquisition.averagingWindow(), 2000);
    instruments.answers.millisecondsPerRead = 0;
    long reads = 0;
    instruments.answers.nextRaw = [&] {
        if (++reads % 80 == 0)
            ++instruments.answers.milliseconds;
        return std::uint16_t{65535};
    };
    instruments.ClearCalls();
    Tick();
    EXPECT_GT(reads * 65535, 4294967296L);
    EXPECT_EQ(Count("AdcRawToVolts 65535"), 1u);
    instruments.answers.nextRaw = nullptr;
}

TEST_F(RunTest, TheCurrentIsCalibratedShownWithTheShiftAndStoredWithout) {
    // NORB range 1 (10 nA/V) for a 5 nA axis; its calibration is applied after the factor.
    CalibrationTable table = DefaultCalibrationTable();
    table.currentZero[1] = Real6::of(0.1);
    table.currentGain[1] = Real6::of(0.3086417);
    ASSERT_FALSE(SaveCalibration(dir.path(), table).has_value());
    StartWindow();
    AxisRange nanoamperes = window->settings.currentAxis();
    ASSERT_TRUE(ParseCurrentRange("-5", "5 nA", nanoamperes));
    nanoamperes.decimals = 2;
    window->settings.SetCurrentAxis("-5", "5 nA", nanoamperes);
    window->settings.SetCurrentShift(Real6::of(1e-9));
    host.clickButton(cmd::Run);
    ASSERT_EQ(window->acquisition.currentRange(), 1);
    instruments.answers.rawCode = 40960; // 0.5 V at the input
    Tick();
    // ((0.5 V - 0.1 V) x 10 nA/V) x 0.3086417 = 1.2345668 nA
    const double factor = Real6::of(1e-8).value(); // as the module gives it
    const double expected =
        ((0.5 - table.currentZero[1].value()) * factor) * table.currentGain[1].value();
    ASSERT_EQ(window->document.points().pointCount(), 1u);
    EXPECT_DOUBLE_EQ(window->document.points()[0].current.value(), Real6::of(expected).value());
    EXPECT_DOUBLE_EQ(window->acquisition.lastCurrent().value(),
                     window->document.points()[0].current.value());
    EXPECT_EQ(Field(status::Current), "2.23 nA") << "1.23 nA measured plus the 1 nA shift";
    EXPECT_EQ(Field(status::Time), FormatInAxisUnit(window->document.points()[0].time.value(),
                                                    window->settings.timeAxis()) +
                                       " s");
    EXPECT_EQ(Field(status::Points), "1");
}

// A module that answers a range factor no current can have (1e38 A/V): the current is
// beyond the 6-byte real, was not measured, and is not stored as the format's limit or as 0;
// the run ends as for a module that stops answering, its points kept.
TEST_F(RunTest, ACurrentBeyondTheRealsEndsTheRunAndIsNotStored) {
    StartWindow();
    host.clickButton(cmd::Run);
    instruments.answers.rawCode = 40960; // 0.5 V at the input
    Tick();
    Tick();
    ASSERT_EQ(window->document.points().pointCount(), 2u);
    const std::uint8_t range = window->acquisition.currentRange();
    instruments.answers.norbRangeFactors.assign(8, 1e38);
    instruments.answers.rawCode = 65535; // 2 V: 2e38 A
    Tick();
    EXPECT_EQ(window->document.points().pointCount(), 2u);
    EXPECT_EQ(window->acquisition.state(), RunState::Idle);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "System not ready");
    EXPECT_EQ(host.messages[0].detail,
              "The current read is no number a data file can hold; the "
              "run was stopped and the 2 points measured so far are kept.");
    EXPECT_EQ(instruments.answers.norbOwner, "") << "the modules are given back";
    EXPECT_EQ(window->acquisition.currentRange(), range);
}

// The first point lies one period after time zero, not at 0.
TEST_F(RunTest, TheFirstPointComesAPeriodAfterTimeZero) {
    StartWindow();
    window->settings.SetPeriod(Real6::of(1.0));
    window->settings.SetDamping(25);
    host.clickButton(cmd::Run);
    instruments.answers.milliseconds += 1000;
    Tick();
    ASSERT_EQ(window->document.points().pointCount(), 1u);
    // Taken after the output settings and before the 100 ms of averaging.
    EXPECT_NEAR(window->document.points()[0].time.value(), 1.0, 0.005);
}

// A drawing context per request, each logging on its own, so a test can tell the run's
// held context from the frame's.
struct SeparateLogs {
    std::deque<std::vector<std::string>> logs;
    std::function<std::unique_ptr<DrawContext>()> factory() {
        return [this] {
            logs.emplace_back();
            return std::make_unique<RecordingDrawContext>(logs.back(), Size{800, 600});
        };
    }
};

std::size_t CountPrefix(const std::vector<std::string>& log, const std::string& prefix) {
    std::size_t n = 0;
    for (const auto& l : log)
        n += l.rfind(prefix, 0) == 0;
    return n;
}

// A fast clock: 16300 steps fit in the 100 s axis. The 16300th point is stored, counted and
// drawn, the run stops, and no 16301st point is stored.
TEST_F(RunTest, TheRunStopsAtThe16300thPoint) {
    SeparateLogs dcs;
    host.makeWindowDC = dcs.factory();
    StartWindow();
    window->settings.SetDamping(0);
    window->settings.SetStopAtMaxTime(0);
    const std::size_t before = dcs.logs.size(); // the start-up redraw's
    host.clickButton(cmd::Run);
    ASSERT_EQ(dcs.logs.size() - before, 2u) << "the frame's context and the run's";
    int ticks = 0;
    while (window->acquisition.state() == RunState::Running && ticks < 20000) {
        instruments.ClearCalls();
        Tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 16300);
    EXPECT_EQ(window->document.points().pointCount(), 16300u);
    EXPECT_EQ(window->acquisition.state(), RunState::Idle);
    EXPECT_EQ(TimerInterval(), 0);
    EXPECT_EQ(instruments.calls.back(), "TimerSetOwner 1 \"\"") << "released by Stop";
    // Field 905 showed 16300 before Stop cleared it with the others.
    EXPECT_EQ(Field(status::Points), "");
    // The first few points lie on the left edge (not drawn); every later one is joined
    // to the one before, the last included.
    const Rect plot{60, 70, 780, 575};
    const graph::Scales scales{window->graph.xScale().value(), window->graph.yScale().value()};
    std::size_t visible = 0;
    for (const DataPoint& p : window->document.points().points())
        visible +=
            graph::MapX(p.time.value(), plot, window->settings.timeAxis(), scales) > plot.left;
    EXPECT_GT(visible, 16200u);
    const auto& runLog = dcs.logs[before + 1];
    EXPECT_EQ(CountPrefix(runLog, "moveTo"), 1u);
    EXPECT_EQ(CountPrefix(runLog, "lineTo"), visible - 1);
    const DataPoint& last = window->document.points().lastPoint();
    EXPECT_EQ(runLog.back(),
              "lineTo " +
                  std::to_string(
                      graph::MapX(last.time.value(), plot, window->settings.timeAxis(), scales)) +
                  " " +
                  std::to_string(graph::MapY(last.current.value(), 0.0, plot,
                                             window->settings.currentAxis(), scales)));
    // A tick already on its way finds the run stopped.
    LateTick();
    EXPECT_EQ(window->document.points().pointCount(), 16300u);
}

TEST_F(RunTest, StopIfMaxTimeEndsTheRunAtTheFirstPointAtOrAfterTheAxisEnd) {
    for (bool stopAtMax : {true, false}) {
        SCOPED_TRACE(stopAtMax ? "with the option" : "without it");
        window.reset();
        host = ScriptedWindowHost{};
        instruments = RecordingInstruments{};
        StartWindow();
        window->settings.SetStopAtMaxTime(stopAtMax);
        window->settings.SetTimeAxis(window->settings.parameters().timeAxisLower.str(), "60 s",
                                     window->settings.timeAxis());
        window->settings.SetPeriod(Real6::of(1.0));
        window->settings.SetDamping(0);
        host.clickButton(cmd::Run);
        const std::int32_t zero = instruments.answers.milliseconds;
        for (int k = 1; k <= 65 && window->acquisition.state() == RunState::Running; ++k) {
            instruments.answers.milliseconds = zero + 1000 * k;
            Tick();
        }
        if (stopAtMax) {
            EXPECT_EQ(window->acquisition.state(), RunState::Idle);
            ASSERT_EQ(window->document.points().pointCount(), 60u);
            EXPECT_GE(window->document.points()[59].time.value(), 60.0);
            EXPECT_LT(window->document.points()[58].time.value(), 60.0);
        } else {
            EXPECT_EQ(window->acquisition.state(), RunState::Running);
            EXPECT_EQ(window->document.points().pointCount(), 65u) << "later points are stored";
        }
    }
}

} // namespace

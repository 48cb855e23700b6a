// The MethodSCRIPT device measures by itself: its loop runs at the interval the program's
// time base gives, read back from the emulated device's own account of the script it ran.
// Through the adapter for a table of time bases, and through the main window's run, where a
// new period restarts the loop at its interval and Stop turns the cell off.
#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "framework/command_ids.h"
#include "instrument/device_instruments.h"
#include "instrument/methodscript/ms_device.h"
#include "support/temp_dir.h"
#include "support/usb_emulator.h"
#include "support/window_on_host.h"

namespace {

// What the emulated device reports of its loop.
struct Loop {
    bool cellOn = false;
    double interval = 0;
    int loops = -1;
};

double NumberAfter(const std::string& text, const std::string& label) {
    const auto at = text.find(label);
    double value = -1;
    if (at != std::string::npos)
        std::from_chars(text.data() + at + label.size(), text.data() + text.size(), value);
    return value;
}

Loop LoopOf(UsbEmulator& emulator) {
    const std::string report = emulator.report();
    EXPECT_FALSE(report.empty()) << "the emulator reports";
    return {report.rfind("cell on", 0) == 0, NumberAfter(report, "interval "),
            static_cast<int>(NumberAfter(report, "loops "))};
}

double SecondsOf(const std::function<void()>& call) {
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class TimedSamples : public testing::Test {
protected:
    void SetUp() override {
        setenv("VELMORA_SIM_DIR", rig.path().c_str(), 1);
        // Injections on request only: the cell's background, never a peak by chance.
        ASSERT_EQ(RunVelmoraSim({"schedule", "0"}), 0);
        emulator = std::make_unique<UsbEmulator>(here.path(), QStringList{}, "methodscript");
        ASSERT_FALSE(emulator->port().empty());
    }
    void TearDown() override {
        emulator.reset();
        unsetenv("VELMORA_SIM_DIR");
    }
    std::unique_ptr<DeviceInstruments> Instruments() {
        return std::make_unique<DeviceInstruments>(
            std::make_unique<mscript::MethodScriptDevice>(emulator->port()));
    }
    TempDir rig, here;
    std::unique_ptr<UsbEmulator> emulator;
};

TEST_F(TimedSamples, TheLoopRunsAtTheIntervalOfTheTimeBase) {
    auto d = Instruments();
    d->NorbSetOwner("Velmora");
    d->AdcSetOwner("Velmora");
    d->DacSetOwner("Velmora");
    d->DacOutputVolts(Real6::of(0.1));
    d->NorbSelectRange(d->NorbRangeFor(Real6::of(0.5e-6)));
    d->NorbOn();
    d->NorbElectrodesOn();
    ASSERT_TRUE(d->NorbReady()) << d->Problem();
    const Loop first = LoopOf(*emulator);
    EXPECT_TRUE(first.cellOn);
    EXPECT_DOUBLE_EQ(first.interval, mscript::defaultIntervalSeconds) << "before any time base";

    // Two samples in each averaging window, whole milliseconds, at least the shortest
    // interval, at most the period.
    const struct {
        double period;
        std::int32_t windowMs;
        double interval;
    } cases[] = {
        {0.1, 20, 0.01},   // the defaults: 50 % of 0.1 s
        {1.0, 200, 0.1},   // the same damping at 1 s
        {0.3, 200, 0.1},   // paused: the 300 ms tick's window
        {10.0, 2000, 1.0}, // the longest window
        {0.5, 0, 0.01},    // no averaging: the shortest interval
        {0.25, 45, 0.023}, // rounded to the millisecond
    };
    int loops = first.loops;
    double interval = first.interval;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period);
        d->SetSampling(c.period, c.windowMs);
        const Loop now = LoopOf(*emulator);
        EXPECT_TRUE(now.cellOn);
        EXPECT_DOUBLE_EQ(now.interval, c.interval);
        // Started again at a new interval; the same one leaves the loop running.
        EXPECT_EQ(now.loops, loops + (c.interval != interval ? 1 : 0));
        loops = now.loops;
        interval = now.interval;
        if (c.interval > 0.1)
            continue;
        // The samples come at that interval: after the one waiting, each waits for the next.
        d->AdcPrepare();
        const double seconds = SecondsOf([&] {
            for (int k = 0; k < 6; ++k) {
                d->AdcStartConversion();
                d->AdcReadRaw();
                EXPECT_TRUE(d->AdcLastReadMeasured()) << d->Problem();
            }
        });
        EXPECT_GT(seconds, 4 * c.interval);
        EXPECT_LT(seconds, 6 * c.interval + 0.25);
    }
    d->NorbOff();
    EXPECT_FALSE(LoopOf(*emulator).cellOn);
    d->SetSampling(1.0, 200);
    EXPECT_EQ(LoopOf(*emulator).loops, loops) << "no loop without the cell";
    d->NorbSetOwner("");
    d->AdcSetOwner("");
    d->DacSetOwner("");
}

TEST_F(TimedSamples, ARunMeasuresAtItsPeriodAndANewPeriodRestartsTheLoop) {
    auto instruments = Instruments();
    TempDir start;
    WindowOnHost program(*instruments, start.path());
    ScriptedWindowHost& host = program.host;
    MainWindow& window = program.window;

    // The defaults: a step every 0.1 s averaging 20 ms, two samples of 10 ms in each.
    host.clickButton(cmd::Run);
    ASSERT_EQ(window.acquisition.state(), RunState::Running);
    const Loop run = LoopOf(*emulator);
    EXPECT_TRUE(run.cellOn);
    EXPECT_DOUBLE_EQ(run.interval, 0.01);
    EXPECT_EQ(run.loops, 1) << "the loop starts once, at the run's interval";
    for (int step = 0; step < 3; ++step)
        ASSERT_TRUE(host.tickTimer(Acquisition::runTimer));
    EXPECT_EQ(window.document.points().pointCount(), 3u);

    // A period of 1 s during the run: a window of 200 ms, samples every 100 ms.
    host.dialogScripts["PERIOD"] = [](ScriptedDialog& d) {
        d.type(101, "1");
        d.press(IDOK);
    };
    ASSERT_TRUE(host.chooseMenu(cmd::Period));
    const Loop slower = LoopOf(*emulator);
    EXPECT_TRUE(slower.cellOn);
    EXPECT_DOUBLE_EQ(slower.interval, 0.1);
    EXPECT_EQ(slower.loops, run.loops + 1);
    // A step now averages its window of the device's samples: about two of them.
    const double seconds = SecondsOf([&] { ASSERT_TRUE(host.tickTimer(Acquisition::runTimer)); });
    EXPECT_GT(seconds, 0.15);
    EXPECT_EQ(window.document.points().pointCount(), 4u);
    const double amperes = window.acquisition.lastCurrent().value();
    EXPECT_GT(amperes, 5e-9) << "the rig's cell at 100 mV";
    EXPECT_LT(amperes, 0.2e-6);
    EXPECT_TRUE(host.messages.empty()) << host.messages.front().detail;

    host.clickButton(cmd::Stop);
    EXPECT_FALSE(LoopOf(*emulator).cellOn) << "Stop ends the loop and the cell is off";
}

} // namespace

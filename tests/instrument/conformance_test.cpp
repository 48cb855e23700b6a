// Every driver the program offers (ProgramDrivers()), each on its own emulator or
// simulation, against the rules instrument/readme.md sets for a driver: the holder rule,
// a conversion the device does not answer, a clock that counts whatever the device does,
// readiness that never blocks, a device that goes during a run and comes back, a potential
// beyond its reach refused, and lost readings out of the mean; and each unplugged during a
// run of the main window, which ends the run with its points kept and "System not ready".
// A driver added to the list without a bench here fails the suite.
#include <gtest/gtest.h>

#include <QProcess>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "calibration/calibration_table.h"
#include "framework/command_ids.h"
#include "instrument/program_drivers.h"
#include "measurement/potential_reach.h"
#include "support/temp_dir.h"
#include "support/usb_emulator.h"
#include "support/window_on_host.h"

namespace {

using Clock = std::chrono::steady_clock;

void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// What a driver's device is plugged into for the suite, and how it is made to fail.
class Bench {
public:
    virtual ~Bench() = default;
    virtual std::string port() = 0;
    // The device stops answering, and answers again.
    virtual void Silence(bool silent) = 0;
    virtual bool Unplug() = 0;
    virtual bool Plug() = 0;
};

int VelmoraSim(const QStringList& arguments) {
    QProcess sim;
    sim.start(QStringLiteral(VELMORA_BINARY_DIR "/tools/velmora-sim"), arguments);
    return sim.waitForFinished(10000) ? sim.exitCode() : -1;
}

// The rig: its modules answer or not as velmora-sim says.
class RigBench final : public Bench {
public:
    std::string port() override { return {}; }
    void Silence(bool silent) override {
        EXPECT_EQ(VelmoraSim({"ready", "ADC", silent ? "off" : "on"}), 0);
        Pause(300); // the rig looks at its state a few times a second
    }
    bool Unplug() override {
        const bool done = VelmoraSim({"ready", "all", "off"}) == 0;
        Pause(300);
        return done;
    }
    bool Plug() override {
        const bool done = VelmoraSim({"ready", "all", "on"}) == 0;
        Pause(300);
        return done;
    }
};

// The USB potentiostat: velmora-sim's emulator of today's board.
class UsbBench final : public Bench {
public:
    std::string port() override { return emulator_.port(); }
    void Silence(bool silent) override {
        emulator_.tell(silent ? "fault silent" : "fault none");
        Pause(silent ? 100 : 700); // late answers come and go
    }
    bool Unplug() override { return emulator_.unplug(); }
    bool Plug() override {
        const bool done = emulator_.plug();
        Pause(400);
        return done;
    }

private:
    TempDir folder_;
    UsbEmulator emulator_{folder_.path()};
};

// A MethodSCRIPT potentiostat: velmora-sim's emulator of one.
class MethodScriptBench final : public Bench {
public:
    std::string port() override { return emulator_.port(); }
    void Silence(bool silent) override {
        emulator_.tell(silent ? "fault silent" : "fault none");
        Pause(silent ? 100 : 500);
    }
    bool Unplug() override { return emulator_.unplug(); }
    bool Plug() override {
        const bool done = emulator_.plug();
        Pause(400);
        return done;
    }

private:
    TempDir folder_;
    UsbEmulator emulator_{folder_.path(), {}, "methodscript"};
};

const std::map<std::string, std::function<std::unique_ptr<Bench>()>> benches{
    {"simulated-rig", [] { return std::make_unique<RigBench>(); }},
    {"usb-potentiostat", [] { return std::make_unique<UsbBench>(); }},
    {"methodscript", [] { return std::make_unique<MethodScriptBench>(); }},
};

std::unique_ptr<Bench> BenchOf(const DriverDescription& driver) {
    const auto bench = benches.find(driver.key);
    return bench == benches.end() ? nullptr : bench->second();
}

void Claim(Instruments& i, const char* name) {
    i.Norb().NorbSetOwner(name);
    i.Adc().AdcSetOwner(name);
    i.Dac().DacSetOwner(name);
    i.Timers().TimerSetOwner(i.Timers().TimerFindFree(), name);
}

void Release(Instruments& i) {
    i.Dac().DacOutputVolts(Real6::of(0));
    i.Norb().NorbOff();
    i.Norb().NorbSetOwner("");
    i.Adc().AdcSetOwner("");
    i.Dac().DacSetOwner("");
    i.Timers().TimerSetOwner(1, "");
}

// As a run sets up: 0.1 V, the range for half a 1 uA axis, the cell on, the current input.
void StartMeasuring(Instruments& i) {
    i.Dac().DacSelectRangeFor(Real6::of(0.11));
    i.Dac().DacOutputVolts(Real6::of(0.1));
    i.Norb().NorbSelectRange(i.Norb().NorbRangeFor(Real6::of(0.5e-6)));
    i.Norb().NorbOn();
    i.Norb().NorbElectrodesOn();
    i.Adc().AdcConfigure(2, Real6::of(2.0));
    i.Adc().AdcPrepare();
}

bool Convert(Instruments& i) {
    i.Adc().AdcStartConversion();
    i.Adc().AdcReadRaw();
    return i.Adc().AdcLastReadMeasured();
}

// Seconds a call took.
double Timed(const std::function<void()>& call) {
    const auto start = Clock::now();
    call();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class Conformance : public testing::Test {
protected:
    void SetUp() override { setenv("VELMORA_SIM_DIR", rig.path().c_str(), 1); }
    void TearDown() override { unsetenv("VELMORA_SIM_DIR"); }
    TempDir rig;
};

TEST_F(Conformance, EveryDriverKeepsTheRulesOfTheBoundary) {
    const DriverRegistry drivers = ProgramDrivers();
    ASSERT_GE(drivers.drivers().size(), 3u);
    for (const auto& driver : drivers.drivers()) {
        const DriverDescription d = driver->Describe();
        SCOPED_TRACE(d.key);
        const auto device = BenchOf(d);
        ASSERT_TRUE(device) << "a driver without its bench in this suite";
        std::string problem;
        auto first = driver->Connect(device->port(), &problem);
        auto second = driver->Connect(device->port(), &problem);
        ASSERT_TRUE(first && second) << problem;
        EXPECT_FALSE(d.name.empty());
        EXPECT_FALSE(d.potentialRanges.empty() || d.currentRanges.empty());
        EXPECT_TRUE(first->Adc().AdcReady() && first->Norb().NorbReady());

        // The holder rule: nobody holds it; then the first program does, and the second sees
        // a holder on every module it asks about; after the release nobody again.
        EXPECT_EQ(second->Adc().AdcOwner().str(), "");
        Claim(*first, "Velmora");
        EXPECT_NE(second->Adc().AdcOwner().str(), "");
        EXPECT_NE(second->Dac().DacOwner().str(), "");
        EXPECT_NE(second->Norb().NorbOwner().str(), "");
        EXPECT_TRUE(second->Adc().AdcReady()) << "in use is there";
        StartMeasuring(*first);

        // Readings; the one measured is its own mean.
        ASSERT_TRUE(Convert(*first));
        const std::uint16_t good = first->Adc().AdcReadRaw();
        const double goodVolts = first->Adc().AdcReadVolts().value();
        EXPECT_TRUE(first->Adc().AdcReady());

        // A conversion the device does not answer: no reading, out of the mean, and not
        // ready; readiness is told within a reply's time; the clock counts on.
        device->Silence(true);
        const std::int32_t before = first->Timers().TimerMilliseconds();
        double slowest = 0;
        bool measured = true;
        slowest = std::max(slowest, Timed([&] { measured = Convert(*first); }));
        EXPECT_FALSE(measured) << "an unanswered conversion measured nothing";
        bool ready = true;
        for (int k = 0; k < 3; ++k)
            slowest = std::max(slowest, Timed([&] {
                                   ready = first->Adc().AdcReady() && first->Norb().NorbReady();
                               }));
        EXPECT_FALSE(ready) << "a device that does not answer is not ready";
        EXPECT_LT(slowest, 1.0) << "no query waits longer than a reply's time";
        first->Timers().TimerWait(Real6::of(50));
        EXPECT_GE(first->Timers().TimerMilliseconds() - before, 50) << "the clock counts on";
        EXPECT_NEAR(first->Adc().AdcRawToVolts(Real6::of(good)).value(), goodVolts, 1e-9)
            << "the mean of the measured reading alone";
        // As the sampling step does: asked whether ready, then converting.
        device->Silence(false);
        EXPECT_TRUE(first->Adc().AdcReady() && first->Norb().NorbReady()) << "it answers again";
        EXPECT_TRUE(Convert(*first));

        // Gone during a run, and back.
        ASSERT_TRUE(device->Unplug());
        Convert(*first);
        EXPECT_FALSE(first->Adc().AdcReady() && first->Norb().NorbReady()) << "unplugged";
        ASSERT_TRUE(device->Plug());

        // A potential beyond the device's reach is refused before anything is applied.
        const double limit = first->Norb().NorbMaxPotential().value();
        const CalibrationTable calibration = DefaultCalibrationTable();
        EXPECT_FALSE(run::PotentialWithinReach(*second, calibration, limit * 1.5));
        EXPECT_TRUE(run::PotentialWithinReach(*second, calibration, 0.1));

        Release(*first);
        EXPECT_EQ(second->Adc().AdcOwner().str(), "") << "released";
        EXPECT_EQ(second->Norb().NorbOwner().str(), "");
    }
}

// The program's run on each driver's instruments, its window on the scripted host: a few
// sampling steps, then the device gone. The next steps end the run, once, with the device's
// message and every point measured before kept.
TEST_F(Conformance, EveryDriverUnpluggedDuringARunKeepsItsPointsAndSaysSystemNotReady) {
    const DriverRegistry drivers = ProgramDrivers();
    for (const auto& driver : drivers.drivers()) {
        const DriverDescription d = driver->Describe();
        SCOPED_TRACE(d.key);
        const auto device = BenchOf(d);
        ASSERT_TRUE(device) << "a driver without its bench in this suite";
        std::string problem;
        auto instruments = driver->Connect(device->port(), &problem);
        ASSERT_TRUE(instruments) << problem;
        TempDir start;
        WindowOnHost program(*instruments, start.path());
        ScriptedWindowHost& host = program.host;
        MainWindow& window = program.window;
        host.clickButton(cmd::Run);
        ASSERT_EQ(window.acquisition.state(), RunState::Running);
        for (int step = 0; step < 5; ++step)
            ASSERT_TRUE(host.tickTimer(Acquisition::runTimer));
        const std::size_t measured = window.document.points().pointCount();
        EXPECT_EQ(measured, 5u);
        ASSERT_TRUE(host.messages.empty()) << host.messages.front().detail;

        ASSERT_TRUE(device->Unplug());
        for (int step = 0; step < 10 && window.acquisition.state() != RunState::Idle; ++step)
            host.tickTimer(Acquisition::runTimer);
        EXPECT_EQ(window.acquisition.state(), RunState::Idle) << "the run ends";
        ASSERT_EQ(host.messages.size(), 1u) << "told once";
        EXPECT_EQ(host.messages[0].text, "System not ready");
        EXPECT_NE(host.messages[0].detail.find("stopped answering"), std::string::npos)
            << host.messages[0].detail;
        if (!device->port().empty()) {
            EXPECT_NE(host.messages[0].detail.find(device->port()), std::string::npos)
                << "the device named by its port: " << host.messages[0].detail;
        }
        // A package already on its way may still make a point; none measured is lost.
        const std::size_t kept = window.document.points().pointCount();
        EXPECT_GE(kept, measured);
        EXPECT_NE(host.messages[0].detail.find("the " + std::to_string(kept) + " points"),
                  std::string::npos)
            << host.messages[0].detail;
        EXPECT_TRUE(device->Plug());
    }
}

} // namespace

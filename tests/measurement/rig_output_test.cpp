// The main window on the simulated rig, read back as a voltmeter and a stopwatch would: the
// potential on the output after every way of changing it, and how long the sampling steps
// really average after the period changes during a run.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/main_window.h"
#include "framework/command_ids.h"
#include "instrument/simulated/simulated_instruments.h"
#include "settings/config_file.h"
#include "support/case_name.h"
#include "support/scripted_window_host.h"
#include "support/settings_arrange.h"
#include "support/temp_dir.h"

namespace {

class RigOutput : public testing::Test {
protected:
    void SetUp() override { setenv("VELMORA_SIM_DIR", rigDir.path().c_str(), 1); }
    void TearDown() override {
        window.reset();
        unsetenv("VELMORA_SIM_DIR");
    }

    SimulatedRigOptions Options() {
        SimulatedRigOptions o;
        o.stateDirectory = rigDir.path();
        o.clock = clock;
        o.seed = 5;
        return o;
    }
    MainWindow& Start(const std::string& potential = "100 mV") {
        ConfigRecord image = DefaultConfigRecord();
        image.methods[0].potentialText.set(potential);
        EXPECT_FALSE(WriteConfigPath(startDir.file(configFileName), image).has_value());
        window = std::make_unique<MainWindow>(host, rig, startDir.path());
        host.attach(window.get());
        window->SetupWindow();
        Event size = Event::message(Message::Size);
        size.x = 800;
        size.y = 600;
        host.send(size);
        return *window;
    }
    // Types the potential into the Potential dialog (V); a refused one is cancelled after
    // its box.
    void TypePotential(const std::string& text) {
        host.dialogScripts["POTENTIAL"] = [text](ScriptedDialog& d) {
            d.type(101, text);
            d.press(IDOK);
            if (!d.ended())
                d.press(IDCANCEL);
        };
        host.pressKey("V");
    }
    void TypeParameter(int id, const std::string& text) {
        host.dialogScripts["PARAMETERS"] = [id, text](ScriptedDialog& d) {
            d.type(id, text);
            d.press(IDOK);
        };
        host.pressKey("M");
    }
    // The output's nominal volts for the true ones, within the rig's own zero and gain
    // errors (below 1 % and 5 mV).
    static void ExpectOutputNear(double trueVolts, double nominal, const char* what) {
        EXPECT_NEAR(trueVolts, nominal, 0.01 * std::fabs(nominal) + 0.005) << what;
    }

    TempDir startDir;
    TempDir rigDir;
    std::shared_ptr<ManualRigClock> clock = std::make_shared<ManualRigClock>();
    SimulatedRig rig{Options()};
    ScriptedWindowHost host;
    std::unique_ptr<MainWindow> window;
};

TEST_F(RigOutput, APotentialBeyondThePotentiostatIsRefusedEverywhereAndTheOutputStays) {
    MainWindow& w = Start();
    host.clickButton(cmd::Pause); // standby: the modules hold the electrode at 100 mV
    ExpectOutputNear(rig.TrueOutputVolts(), 0.1, "standby");

    // The potentiostat stops at 2.5 V; the 5 V output range would clip 6 V at 5 V.
    TypePotential("3 V");
    ASSERT_EQ(host.dialogs.size(), 1u);
    ASSERT_EQ(host.dialogs[0].host->messages.size(), 1u);
    EXPECT_EQ(host.dialogs[0].host->messages[0].text, "Invalid value of potential");
    TypeParameter(105, "6 V");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Invalid value of potential");
    TypeParameter(105, "1.6e38 V"); // beyond the output's range volts: no crash either
    EXPECT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(w.settings.parameters().potentialText.str(), "100 mV");
    EXPECT_EQ(host.controlText(status::Potential), "100 mV");
    ExpectOutputNear(rig.TrueOutputVolts(), 0.1, "after the refusals");

    // The limit itself is applied, at once.
    TypePotential("2.5 V");
    EXPECT_EQ(w.settings.parameters().potentialText.str(), "2.5 V");
    ExpectOutputNear(rig.TrueOutputVolts(), 2.5, "2.5 V");
}

TEST_F(RigOutput, AMethodBeyondThePotentiostatKeepsThePotentialInUse) {
    MainWindow& w = Start();
    const Real6 inUse = w.settings.potential();
    // A method stored as "6 V" (a configuration written for another instrument).
    StoreMethods(w.settings, [](ConfigRecord& image) {
        image.lastMethod = 1;
        image.methods[1] = image.methods[0];
        image.methods[0].potentialText.set("6 V");
        image.methods[0].damping.set(77);
    });
    host.menu().insertBefore(cmd::MethodItem(0), cmd::MethodItem(1), "");
    host.chooseMenu(cmd::MethodItem(0));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Invalid value of potential");
    EXPECT_EQ(w.settings.parameters().damping.get(), 77) << "the rest of the method applies";
    EXPECT_EQ(w.settings.parameters().potentialText.str(), "100 mV");
    EXPECT_EQ(w.settings.potential(), inUse);
    host.clickButton(cmd::Pause);
    ExpectOutputNear(rig.TrueOutputVolts(), 0.1, "standby after the method");
}

TEST_F(RigOutput, AStoredPotentialBeyondReachNeverStartsARun) {
    MainWindow& w = Start("6 V");
    for (int button : {cmd::Run, cmd::Pause}) {
        host.clickButton(button);
        EXPECT_EQ(w.acquisition.state(), RunState::Idle);
        EXPECT_EQ(rig.DacOwner().str(), "") << "nothing is claimed";
    }
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].text, "Invalid value of potential");
    ExpectOutputNear(rig.TrueOutputVolts(), 0.0, "never driven");
}

struct PotentialChange {
    const char* from;
    const char* to;
    double toVolts;
    bool offIfPause;
};

class RigPotentialChange : public RigOutput, public testing::WithParamInterface<PotentialChange> {};

TEST_P(RigPotentialChange, TheNewPotentialIsOnTheOutputRightAfterTheDialog) {
    const PotentialChange c = GetParam();
    MainWindow& w = Start(c.from);
    w.settings.SetElectrodeOffOnPause(c.offIfPause);
    w.settings.SetPeriod(Real6::of(100.0)); // the next step is far away
    host.clickButton(cmd::Run);
    host.clickButton(cmd::Pause);
    TypePotential(c.to);
    EXPECT_EQ(w.settings.parameters().potentialText.str(), c.to);
    // Between the dialog and the next step: what the electrodes get when the run resumes.
    ExpectOutputNear(rig.TrueOutputVolts(), c.toVolts, c.to);
    host.clickButton(cmd::Run);
    ExpectOutputNear(rig.TrueOutputVolts(), c.toVolts, "resumed");
    ASSERT_TRUE(host.tickTimer(0));
    ExpectOutputNear(rig.TrueOutputVolts(), c.toVolts, "after a step");
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, RigPotentialChange,
    testing::Values(PotentialChange{"450 mV", "2 V", 2.0, true}, // 0.5 V range to 5 V
                    PotentialChange{"450 mV", "2 V", 2.0, false},
                    PotentialChange{"2 V", "100 mV", 0.1, true}, // 5 V range to 0.5 V
                    PotentialChange{"-300 mV", "-1.5 V", -1.5, false},
                    PotentialChange{"200 mV", "300 mV", 0.3, false}), // same range
    [](const auto& info) {
        const PotentialChange& c = info.param;
        return "From" + case_name::Of(c.from) + "_To" + case_name::Of(c.to) +
               (c.offIfPause ? "_OffInPause" : "_OnInPause");
    });

TEST_F(RigOutput, TheAveragingWindowFollowsAShortenedPeriod) {
    MainWindow& w = Start();
    w.settings.SetDamping(100);
    w.settings.SetPeriod(Real6::of(10.0));
    host.clickButton(cmd::Run);
    EXPECT_EQ(w.acquisition.averagingWindow(), 2000);

    host.dialogScripts["PERIOD"] = [](ScriptedDialog& d) {
        d.type(101, "0.1");
        d.press(IDOK);
    };
    host.chooseMenu(cmd::Period);
    ASSERT_EQ(host.timers.at(0), 100);
    // Each step averages for at most four tenths of the new period, on the rig's own clock.
    for (int i = 0; i < 3; ++i) {
        const double before = clock->Seconds();
        ASSERT_TRUE(host.tickTimer(0));
        EXPECT_LE(clock->Seconds() - before, 0.045) << "step " << i;
    }
    EXPECT_EQ(w.document.points().pointCount(), 3u);

    // The same through the parameters dialog, back to 10 s and again to 0.1 s.
    TypeParameter(108, "10");
    EXPECT_EQ(w.acquisition.averagingWindow(), 2000);
    TypeParameter(108, "0.1");
    EXPECT_EQ(w.acquisition.averagingWindow(), 40);

    // Paused, a damping change keeps the pause tick's averaging inside its 300 ms tick.
    w.settings.SetElectrodeOffOnPause(0);
    host.clickButton(cmd::Pause);
    TypeParameter(107, "100");
    TypeParameter(108, "10");
    host.dialogScripts["DAMPING"] = [](ScriptedDialog& d) {
        d.type(101, "100");
        d.press(IDOK);
    };
    host.chooseMenu(cmd::Damping);
    const double before = clock->Seconds();
    ASSERT_TRUE(host.tickTimer(0));
    EXPECT_LE(clock->Seconds() - before, 0.25);
    host.clickButton(cmd::Run);
    EXPECT_EQ(w.acquisition.averagingWindow(), 2000) << "resume takes the measuring window again";
}

} // namespace

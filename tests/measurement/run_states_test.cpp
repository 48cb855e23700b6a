// The four run states under every command and the timer tick, as one table; then what a
// new run, a pause and a resume do to the time base, the axis, the menu and the status.
#include "run_fixture.h"
#include "support/settings_arrange.h"

namespace {

enum class Command { Run, Pause, Stop, Tick };

const char* NameOf(RunState s) {
    switch (s) {
    case RunState::Idle:
        return "Idle";
    case RunState::Running:
        return "Running";
    case RunState::Standby:
        return "Standby";
    case RunState::Paused:
        return "Paused";
    }
    return "?";
}
const char* NameOf(Command c) {
    switch (c) {
    case Command::Run:
        return "Run";
    case Command::Pause:
        return "Pause";
    case Command::Stop:
        return "Stop";
    case Command::Tick:
        return "tick";
    }
    return "?";
}

class RunStates : public RunTest {
protected:
    // Brings a fresh window into the state; Running and Paused have recorded one point.
    void Enter(RunState state) {
        StartWindow();
        window->settings.SetElectrodeOffOnPause(0);
        window->settings.SetDamping(0);
        switch (state) {
        case RunState::Idle:
            break;
        case RunState::Standby:
            host.clickButton(cmd::Pause);
            break;
        case RunState::Running:
            host.clickButton(cmd::Run);
            Tick();
            break;
        case RunState::Paused:
            host.clickButton(cmd::Run);
            Tick();
            host.clickButton(cmd::Pause);
            break;
        }
        ASSERT_EQ(window->acquisition.state(), state);
    }
    void Perform(Command c) {
        switch (c) {
        case Command::Run:
            host.pressKey("R");
            break;
        case Command::Pause:
            host.pressKey("P");
            break;
        case Command::Stop:
            host.pressKey("S");
            break;
        case Command::Tick:
            // With no timer running a tick can only be one that was already on its way.
            if (!host.tickTimer(0))
                LateTick();
            break;
        }
    }
};

TEST_F(RunStates, EveryStateUnderEveryCommand) {
    struct Row {
        RunState from;
        Command command;
        RunState to;
        int timer;          // interval afterwards, 0 = no timer
        int claims;         // claims made by the command
        int releases;       // releases made by the command
        int setUps;         // hardware set-ups made by the command
        std::size_t points; // points held afterwards
    };
    const Row table[] = {
        {RunState::Idle, Command::Run, RunState::Running, 100, 1, 0, 1, 0},
        {RunState::Idle, Command::Pause, RunState::Standby, 300, 1, 0, 1, 0},
        {RunState::Idle, Command::Stop, RunState::Idle, 0, 0, 0, 0, 0},
        {RunState::Idle, Command::Tick, RunState::Idle, 0, 0, 0, 0, 0},
        {RunState::Running, Command::Run, RunState::Running, 100, 0, 0, 0, 1},
        {RunState::Running, Command::Pause, RunState::Paused, 300, 0, 0, 0, 1},
        {RunState::Running, Command::Stop, RunState::Idle, 0, 0, 1, 0, 1},
        {RunState::Running, Command::Tick, RunState::Running, 100, 0, 0, 0, 2},
        {RunState::Standby, Command::Run, RunState::Running, 100, 0, 0, 1, 0},
        {RunState::Standby, Command::Pause, RunState::Standby, 300, 0, 0, 0, 0},
        {RunState::Standby, Command::Stop, RunState::Idle, 0, 0, 1, 0, 0},
        {RunState::Standby, Command::Tick, RunState::Standby, 300, 0, 0, 0, 0},
        {RunState::Paused, Command::Run, RunState::Running, 100, 0, 0, 0, 1},
        {RunState::Paused, Command::Pause, RunState::Paused, 300, 0, 0, 0, 1},
        {RunState::Paused, Command::Stop, RunState::Idle, 0, 0, 1, 0, 1},
        {RunState::Paused, Command::Tick, RunState::Paused, 300, 0, 0, 0, 1},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(std::string(NameOf(row.from)) + " + " + NameOf(row.command));
        // Each row is a program of its own; the run of the row before is not one to offer back.
        if (window)
            window->journal.Discard();
        window.reset();
        instruments = RecordingInstruments{};
        host = ScriptedWindowHost{};
        Enter(row.from);
        const auto before = window->document.points().pointCount();
        instruments.ClearCalls();
        Perform(row.command);
        EXPECT_EQ(window->acquisition.state(), row.to);
        EXPECT_EQ(TimerInterval(), row.timer);
        EXPECT_EQ(Count("NorbSetOwner \"Velmora\""), static_cast<std::size_t>(row.claims));
        EXPECT_EQ(Count("NorbSetOwner \"\""), static_cast<std::size_t>(row.releases));
        EXPECT_EQ(Count("AdcPrepare"), static_cast<std::size_t>(row.setUps));
        EXPECT_EQ(window->document.points().pointCount(), row.points) << "before: " << before;
        // The calibration commands are grey exactly while the program holds the modules.
        EXPECT_EQ(CalibrationGrayed(), row.to != RunState::Idle);
        EXPECT_EQ(host.menu().isGrayed(cmd::PotentialCalibration),
                  host.menu().isGrayed(cmd::CurrentCalibration));
        // So are choosing and deleting a method: a method chosen during a run would change
        // what the run claims to be. Inserting one changes nothing of the run.
        for (int command : {cmd::DeleteMethod, cmd::MethodItem(0)})
            EXPECT_EQ(host.menu().isGrayed(command), row.to != RunState::Idle) << command;
        EXPECT_FALSE(host.menu().isGrayed(cmd::InsertMethod));
        // The run's drawing context is held exactly while a run has points to draw on.
        EXPECT_EQ(window->graph.liveTraceHeld(),
                  row.to == RunState::Running || row.to == RunState::Paused);
        EXPECT_TRUE(host.messages.empty());
        const bool idleLeavesAlone = row.from == RunState::Idle &&
                                     (row.command == Command::Stop || row.command == Command::Tick);
        const bool secondRun = row.from == row.to && row.command == Command::Run;
        const bool secondPause = row.from == row.to && row.command == Command::Pause;
        if (idleLeavesAlone || secondRun || secondPause) {
            EXPECT_TRUE(instruments.calls.empty()) << "nothing reaches the modules";
        }
    }
}

TEST_F(RunTest, StatusAndActivityThroughARun) {
    StartWindow();
    host.clickButton(cmd::Run);
    EXPECT_EQ(Field(status::Activity), "Measuring");
    Tick();
    EXPECT_EQ(Field(status::Points), "1");
    EXPECT_NE(Field(status::Time), "");
    host.clickButton(cmd::Pause);
    EXPECT_EQ(Field(status::Activity), "   Pause");
    host.clickButton(cmd::Run);
    EXPECT_EQ(Field(status::Activity), "Measuring");
    host.clickButton(cmd::Stop);
    for (int id : {status::Activity, status::Time, status::Current, status::Points})
        EXPECT_EQ(Field(id), "") << id;
    EXPECT_EQ(Field(status::Potential), "100 mV") << "the potential stays";
    EXPECT_EQ(window->document.points().pointCount(), 1u) << "the finished run stays";
}

TEST_F(RunTest, ANewRunStampsClearsAndStartsItsAxisAtZero) {
    StartWindow();
    // A run longer than the axis 0 .. 60 s had scrolled it on ("Scroll time axis") as a zoom
    // moves it; before that it ended at 60 s.
    AxisRange axis = window->settings.timeAxis();
    ASSERT_TRUE(ParseTimeRange("0", "60 s", axis));
    window->settings.SetTimeAxis("0", "60 s", axis);
    if (window->settings.options().stopAtMaxTime) {
        ASSERT_TRUE(host.chooseMenu(cmd::StopAtMaxTime));
    }
    ASSERT_TRUE(host.chooseMenu(cmd::ScrollTimeAxis));
    host.clickButton(cmd::Run);
    instruments.answers.milliseconds += 61000;
    Tick();
    host.clickButton(cmd::Stop);
    ASSERT_TRUE(window->graph.zoomed());
    ASSERT_NE(window->settings.parameters().timeAxisUpper.str(), "60 s");
    // An earlier run, saved under a name.
    window->document.Clear();
    ASSERT_TRUE(window->document.AddMeasuredPoint(DataPoint{Real6::of(1), Real6::of(1e-7)}));
    window->document.MarkSaved();
    EditDescription(window->settings, [](ParameterRecord& p) { p.dateText.set("old"); });
    host.caption = "Velmora - OLD.FIA";

    host.clickButton(cmd::Run);
    EXPECT_EQ(window->settings.parameters().timeAxisLower.str(), "0");
    EXPECT_EQ(window->settings.parameters().timeAxisUpper.str(), "60 s");
    EXPECT_DOUBLE_EQ(window->settings.timeAxis().min.value(), 0.0);
    EXPECT_DOUBLE_EQ(window->settings.timeAxis().max.value(), 60.0);
    EXPECT_FALSE(window->graph.zoomed());
    EXPECT_EQ(window->document.points().pointCount(), 0u);
    EXPECT_TRUE(window->document.dataNotSaved());
    EXPECT_TRUE(window->document.noFileName());
    EXPECT_EQ(host.caption, "Velmora");
    EXPECT_EQ(window->settings.parameters().dateText.str(), DateText());
    EXPECT_TRUE(window->graph.penUp());
    // The frame is drawn for the new axis; its scale is 720 pixels over 60 s.
    EXPECT_DOUBLE_EQ(window->graph.xScale().value(), 12.0);
}

TEST_F(RunTest, AnUnzoomedRunKeepsTheAxisEnd) {
    StartWindow();
    window->settings.SetTimeAxis("5", "2 min", window->settings.timeAxis());
    host.clickButton(cmd::Run);
    EXPECT_EQ(window->settings.parameters().timeAxisLower.str(), "0");
    EXPECT_EQ(window->settings.parameters().timeAxisUpper.str(), "2 min");
    EXPECT_DOUBLE_EQ(window->settings.timeAxis().max.value(), 120.0);
}

// Run, Pause after 10 s, Run after a 30 s pause: the next point is about 10 s plus one
// period into the run, not 40 s.
TEST_F(RunTest, ThePauseIsLeftOutOfTheRunsTime) {
    StartWindow();
    window->settings.SetPeriod(Real6::of(1.0));
    window->settings.SetDamping(0);
    window->settings.SetElectrodeOffOnPause(0);
    instruments.answers.milliseconds = 5000;
    host.clickButton(cmd::Run);
    const double start = window->acquisition.runStartTime().value();
    instruments.answers.milliseconds += 10000;
    host.clickButton(cmd::Pause);
    EXPECT_NEAR(window->acquisition.pauseTime().value() - start, 10.0, 0.01);
    instruments.answers.milliseconds += 30000;
    host.clickButton(cmd::Run);
    EXPECT_NEAR(window->acquisition.runStartTime().value() - start, 30.0, 0.01);
    instruments.answers.milliseconds += 1000;
    Tick();
    ASSERT_EQ(window->document.points().pointCount(), 1u);
    EXPECT_NEAR(window->document.points()[0].time.value(), 11.0, 0.01);
    // Resume re-connects the electrodes and restores the measuring window.
    EXPECT_EQ(window->acquisition.averagingWindow(), 0);
}

// The module's millisecond count wraps; a run across the wrap keeps counting evenly.
TEST_F(RunTest, ARunAcrossTheClockWrapKeepsItsTime) {
    StartWindow();
    window->settings.SetDamping(0);
    instruments.answers.milliseconds = 2147483647 - 500; // half a second before the wrap
    host.clickButton(cmd::Run);
    // One second on, the count wraps in 32 bits as the module's does.
    instruments.answers.milliseconds = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(instruments.answers.milliseconds) + 1000u);
    ASSERT_LT(instruments.answers.milliseconds, 0);
    Tick();
    ASSERT_EQ(window->document.points().pointCount(), 1u);
    EXPECT_NEAR(window->document.points()[0].time.value(), 1.0, 0.01);
}

TEST_F(RunTest, PauseWithElectrodesOffStopsTheTimerAndTheReadings) {
    StartWindow();
    ASSERT_EQ(window->settings.options().electrodeOffOnPause, 1);
    host.clickButton(cmd::Run);
    instruments.ClearCalls();
    host.clickButton(cmd::Pause);
    EXPECT_EQ(instruments.CallsExcept({"TimerMilliseconds"}),
              (std::vector<std::string>{"NorbSetElectrodes 2", "NorbElectrodesOff"}));
    EXPECT_EQ(TimerInterval(), 0);
    EXPECT_FALSE(host.tickTimer(0)) << "field 904 no longer changes";
    EXPECT_EQ(window->acquisition.averagingWindow(), 200);
    // Resume switches them on again.
    instruments.ClearCalls();
    host.clickButton(cmd::Run);
    EXPECT_EQ(instruments.CallsExcept({"TimerMilliseconds"}),
              (std::vector<std::string>{"NorbElectrodesOn", "TimerWait 5", "NorbSetElectrodes 2"}));
    EXPECT_EQ(TimerInterval(), 100);
}

TEST_F(RunTest, InStandbyTheCurrentIsShownEvery300MsWithoutRecording) {
    StartWindow();
    window->settings.SetElectrodeOffOnPause(0);
    host.clickButton(cmd::Pause);
    EXPECT_EQ(TimerInterval(), 300);
    EXPECT_EQ(window->acquisition.averagingWindow(), 200);
    instruments.answers.rawCode = 40960; // 0.5 V: 0.5 uA on the 1 uA/V range
    Tick();
    const std::string first = Field(status::Current);
    EXPECT_FALSE(first.empty());
    instruments.answers.rawCode = 24576; // -0.5 V
    Tick();
    EXPECT_NE(Field(status::Current), first);
    EXPECT_EQ(Field(status::Time), "");
    EXPECT_EQ(Field(status::Points), "");
    EXPECT_EQ(window->document.points().pointCount(), 0u);
    // 200 ms of averaging: the clock moved on by more than the window.
    EXPECT_GE(Count("AdcStartConversion"), 2 * 201u);
}

TEST_F(RunTest, CancelInTheUnsavedDataQuestionStopsAndReleases) {
    StartWindow();
    // A run's points, unsaved, then the electrode on in standby.
    host.clickButton(cmd::Run);
    Tick();
    host.clickButton(cmd::Stop);
    window->settings.SetElectrodeOffOnPause(0);
    host.clickButton(cmd::Pause);
    ASSERT_EQ(window->acquisition.state(), RunState::Standby);
    instruments.ClearCalls();
    host.answers = {IDCANCEL};
    host.clickButton(cmd::Run);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Data not saved. Save the file?");
    EXPECT_EQ(window->acquisition.state(), RunState::Idle);
    EXPECT_EQ(instruments.calls, ReleaseCalls());
    EXPECT_EQ(TimerInterval(), 0);
}

} // namespace

namespace {

// Choosing or deleting a method while the run holds the modules does nothing: the run keeps
// its potential (on the electrode and in the status strip), its date and time, its period.
// Inserting one stores the run's parameters under the new name, and its item is grey too.
TEST_F(RunStates, NoMethodIsChosenOrDeletedDuringARunButOneIsInserted) {
    StartWindow();
    StoreMethods(window->settings, [](ConfigRecord& image) {
        image.lastMethod = 1;
        image.methods[1] = image.methods[0];
        image.methods[0].potentialText.set("0.5 V");
        image.methods[0].dateText.set("1999.01.01");
        image.methods[0].period = Real6::of(5.0);
        image.currentMethod = 1; // the standard method, 100 mV
    });
    host.menu().insertBefore(cmd::MethodItem(0), cmd::MethodItem(1), "");
    window->settingsCommands.RebuildMethodsMenu();
    int methods = 2;
    for (const Command start : {Command::Run, Command::Pause}) {
        SCOPED_TRACE(start == Command::Run ? "running" : "standby");
        Perform(start);
        host.dialogs.clear();
        const ParameterRecord before = window->settings.parameters();
        host.dialogScripts["METHOD_INSERT"] = [](ScriptedDialog& d) {
            d.type(101, "during the run");
            d.press(IDOK);
        };
        host.dialogScripts["METHOD_DELETE"] = [](ScriptedDialog& d) {
            d.type(101, "1");
            d.press(IDOK);
        };
        for (int command : {cmd::MethodItem(0), cmd::MethodItem(1), cmd::DeleteMethod})
            EXPECT_FALSE(host.chooseMenu(command)) << command;
        EXPECT_TRUE(host.dialogs.empty());
        ASSERT_TRUE(host.chooseMenu(cmd::InsertMethod));
        ++methods;
        ASSERT_EQ(window->settings.config().lastMethod, methods - 1);
        EXPECT_EQ(window->settings.config().methodNames[0].str(), "during the run");
        EXPECT_EQ(window->settings.config().methods[0].potentialText.str(), "100 mV");
        EXPECT_EQ(window->settings.parameters(), before);
        EXPECT_EQ(Field(status::Potential), "100 mV");
        for (int k = 0; k < methods; ++k)
            EXPECT_TRUE(host.menu().isGrayed(cmd::MethodItem(k))) << "method " << k;
        Perform(Command::Stop);
        for (int k = 0; k < methods; ++k)
            EXPECT_FALSE(host.menu().isGrayed(cmd::MethodItem(k))) << "method " << k;
    }
    // Idle, a method is chosen as ever: the one of 0.5 V, moved up by the two inserted.
    EXPECT_TRUE(host.chooseMenu(cmd::MethodItem(2)));
    EXPECT_EQ(Field(status::Potential), "0.5 V");
}

} // namespace

// velmora-sim: changes reach a running program; bad input changes nothing.
#include "rig_fixture.h"

#include <QStringList>

namespace {

using VelmoraSim = RigTest;

TEST_F(VelmoraSim, BadInputGivesOneLineAndStatusTwoAndChangesNothing) {
    ASSERT_EQ(RunSim({"hold", "dac", "Keeper"}).exitCode, 0);
    ASSERT_EQ(RunSim({"seed", "5"}).exitCode, 0);
    const std::string before = StateText();
    ASSERT_FALSE(before.empty());
    const QStringList bad[] = {
        {},
        {"frobnicate"},
        {"hold"},
        {"hold", "pump"},
        {"hold", "all", "A", "B"},
        {"release", "pump"},
        {"ready", "adc"},
        {"ready", "pump", "on"},
        {"ready", "adc", "maybe"},
        {"inject", "now"},
        {"schedule"},
        {"schedule", "soon"},
        {"schedule", "-5"},
        {"schedule", "0.5"},
        {"schedule", "30s"},
        {"schedule", "nan"},
        {"schedule", " 30"},
        {"schedule", "20", "2,x"},
        {"schedule", "20", "2,,3"},
        {"schedule", "20", "2,-3"},
        {"schedule", "20", ""},
        {"schedule", "0", "2,3"},
        {"schedule", "20", "2", "3"},
        {"matrix"},
        {"matrix", "1,0"},
        {"matrix", "1,,0.5"},
        {"matrix", "1,20"},
        {"sensitivity", "0"},
        {"sensitivity", "big"},
        {"sensitivity", "1", "2"},
        {"resistor", "big"},
        {"resistor", "-1k"},
        {"resistor", "0"},
        {"resistor", "1Q"},
        {"resistor", "inf"},
        {"seed", "-1"},
        {"seed", "1.5"},
        {"seed", "99999999999999999999"},
        {"seed", ""},
        {"status", "extra"},
        {"usb-potentiostat", "extra"},
        {"usb-potentiostat", "--id", "-3"},
        {"usb-potentiostat", "--id", "4294967296"},
        {"usb-potentiostat", "--variant", "picoAmpV0.1"},
        {"usb-potentiostat", "--fault", "loud"},
        {"usb-potentiostat", "--fault", "slow", "soon"},
        {"usb-potentiostat", "--link"},
    };
    for (const QStringList& arguments : bad) {
        const ToolRun run = RunSim(arguments);
        const std::string shown = arguments.join(' ').toStdString();
        EXPECT_EQ(run.exitCode, 2) << shown;
        if (!arguments.isEmpty()) {
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1)
                << shown << ": " << run.err;
            EXPECT_EQ(run.err.rfind("velmora-sim: ", 0), 0u) << shown;
        }
        EXPECT_EQ(StateText(), before) << shown;
    }
}

TEST_F(VelmoraSim, ChangesReachARunningProgram) {
    auto rig = MakeRig();
    ASSERT_EQ(RunSim({"resistor", "4.7k"}).exitCode, 0);
    ASSERT_EQ(RunSim({"schedule", "12.5"}).exitCode, 0);
    rig->SyncSharedState();
    EXPECT_DOUBLE_EQ(rig->cell().schedule(), 12.5);
    rig->DacSelectRange(1);
    rig->DacOutputVolts(Real6::of(0.5));
    rig->NorbOn();
    rig->NorbElectrodesOn();
    EXPECT_DOUBLE_EQ(rig->CellCurrent(), rig->TrueOutputVolts() / 4700.0);
    ASSERT_EQ(RunSim({"resistor", "off"}).exitCode, 0);
    rig->SyncSharedState();
    EXPECT_NE(rig->CellCurrent(), rig->TrueOutputVolts() / 4700.0);
}

TEST_F(VelmoraSim, StatusShowsTheTrueOutputAsAVoltmeterWould) {
    auto rig = MakeRig();
    rig->DacSelectRange(1);
    rig->DacOutputVolts(Real6::of(0.1));
    char expected[64];
    std::snprintf(expected, sizeof expected, "output potential: %.2f mV",
                  rig->VoltmeterReading() * 1000);
    const ToolRun status = RunSim({"status"});
    EXPECT_EQ(status.exitCode, 0);
    EXPECT_NE(status.out.find(expected), std::string::npos) << status.out;
    EXPECT_EQ(status.out.find("output potential: 100.00 mV"), std::string::npos)
        << "the error shows";
    EXPECT_NE(status.out.find("cell: flow cell"), std::string::npos);
    EXPECT_NE(status.out.find("schedule: an injection every 30 s"), std::string::npos);
    EXPECT_NE(status.out.find("NORB    ready"), std::string::npos);
}

TEST_F(VelmoraSim, ScheduleWithAListOfConcentrations) {
    auto rig = MakeRig();
    ASSERT_EQ(RunSim({"schedule", "20", "2,4,6.5,0"}).exitCode, 0);
    rig->SyncSharedState();
    const auto parsed = ParseRigState(StateText());
    ASSERT_TRUE(parsed.state) << parsed.problem;
    const RigState& state = *parsed.state;
    EXPECT_EQ(state.scheduleSeconds, 20.0);
    EXPECT_EQ(state.series, (std::vector<double>{2, 4, 6.5, 0}));
    // The first injection one period after the command, on the clock every program shares.
    const double now = SteadyRigClock().Seconds();
    EXPECT_GT(state.seriesStart, now + 15);
    EXPECT_LE(state.seriesStart, now + 20);
    const ToolRun status = RunSim({"status"});
    EXPECT_NE(status.out.find("schedule: a list of 4 injections every 20 s, injection 1 next in"),
              std::string::npos)
        << status.out;
    EXPECT_NE(status.out.find("list: 2 4 6.5 0\n"), std::string::npos) << status.out;
    // The list's matrices and the electrode's sensitivity; a new schedule clears the matrix,
    // which belonged to the old list's injections.
    ASSERT_EQ(RunSim({"matrix", "1,1,0.5"}).exitCode, 0);
    ASSERT_EQ(RunSim({"sensitivity", "0.8"}).exitCode, 0);
    EXPECT_EQ(ParseRigState(StateText()).state->matrix, (std::vector<double>{1, 1, 0.5}));
    EXPECT_EQ(ParseRigState(StateText()).state->sensitivity, 0.8);
    const ToolRun changed = RunSim({"status"});
    EXPECT_NE(changed.out.find("matrix: 1 1 0.5\n"), std::string::npos) << changed.out;
    EXPECT_NE(changed.out.find("electrode sensitivity: 0.8 of a fresh one\n"), std::string::npos)
        << changed.out;
    // A schedule without a list brings the repeating standards back.
    ASSERT_EQ(RunSim({"schedule", "30"}).exitCode, 0);
    EXPECT_TRUE(ParseRigState(StateText()).state->series.empty());
    EXPECT_TRUE(ParseRigState(StateText()).state->matrix.empty());
}

TEST_F(VelmoraSim, HelpListsTheCommands) {
    const ToolRun help = RunSim({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* command :
         {"status", "hold", "release", "ready", "inject", "schedule", "resistor", "seed"})
        EXPECT_NE(help.out.find(std::string("  ") + command), std::string::npos) << command;
}

} // namespace

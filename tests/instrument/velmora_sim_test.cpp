// velmora-sim: changes reach a running program; bad input changes nothing.
#include "rig_fixture.h"

#include <QStringList>

namespace {

using VelmoraSim = RigTest;

// One snapshot of the state serves all the bad argument lists. The commands share one state, so a
// list that changed it would fail its own comparison and, unless undone, the later ones too. The
// hold and the seed come first so that there is something to lose: a command that fell back to the
// defaults would show as well.
TEST_F(VelmoraSim, BadInputGivesOneLineAndStatusTwoAndChangesNothing) {
    ASSERT_EQ(RunSim({"hold", "dac", "Keeper"}).exitCode, 0);
    ASSERT_EQ(RunSim({"seed", "5"}).exitCode, 0);
    const std::string before = StateText();
    ASSERT_FALSE(before.empty());
    // Several entries sit just past a limit. 4294967296 is 2^32, one more than a 32-bit id can
    // hold; 99999999999999999999 exceeds the largest 64-bit integer; 1e400 overflows a double. The
    // long tray has one vial more than maxSeriesLength, and the tray test accepts exactly that
    // length. With a semicolon present the comma is the decimal sign, so "2,5,0;1" has a number
    // with two of them, and "1.000,5;2" mixes in a thousands point.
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
        {"tray"},
        {"tray", "2,x"},
        {"tray", "2,,3"},
        {"tray", "2,-3"},
        {"tray", "-1"},
        {"tray", "+1"},
        {"tray", ""},
        {"tray", "nan"},
        {"tray", "inf"},
        {"tray", "1e400"},
        {"tray", "2;;3"},
        {"tray", "2,5;"},
        {"tray", "1.000,5;2"},
        {"tray", "1,000.5;2"},
        {"tray", "2,5,0;1"},
        {"tray", "2", "x"},
        {"tray", "off", "2"},
        {"tray", QStringList(static_cast<qsizetype>(maxSeriesLength) + 1, "1").join(',')},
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
        // A call without arguments must also give status 2 and leave the state alone, but the form
        // of its message is left open.
        if (!arguments.isEmpty()) {
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1)
                << shown << ": " << run.err;
            // rfind from position 0 can only match at the very start, so this checks a prefix; a
            // message with the program's name further in would fail.
            EXPECT_EQ(run.err.rfind("velmora-sim: ", 0), 0u) << shown;
        }
        EXPECT_EQ(StateText(), before) << shown;
    }
}

// The rig exists before the commands run and stands for the running program. It is asked to take
// up the shared state with SyncSharedState after the commands and before their effect is checked.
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
    // The expected current uses the true output, not the 0.5 V asked for, because the simulated
    // output has an error of its own. "4.7k" must arrive as 4700 ohms, so the current is near 0.5
    // / 4700, about 106 uA.
    EXPECT_DOUBLE_EQ(rig->CellCurrent(), rig->TrueOutputVolts() / 4700.0);
    ASSERT_EQ(RunSim({"resistor", "off"}).exitCode, 0);
    rig->SyncSharedState();
    // With the resistor off, the current must no longer follow Ohm's law for 4700 ohms; what it is
    // instead is not fixed here.
    EXPECT_NE(rig->CellCurrent(), rig->TrueOutputVolts() / 4700.0);
}

TEST_F(VelmoraSim, StatusShowsTheTrueOutputAsAVoltmeterWould) {
    auto rig = MakeRig();
    rig->DacSelectRange(1);
    rig->DacOutputVolts(Real6::of(0.1));
    char expected[64];
    // The expected text is built from the rig's own voltmeter reading, with two decimals in
    // millivolts, so the test holds whatever error the rig has, as long as it shows at that
    // resolution.
    std::snprintf(expected, sizeof expected, "output potential: %.2f mV",
                  rig->VoltmeterReading() * 1000);
    const ToolRun status = RunSim({"status"});
    EXPECT_EQ(status.exitCode, 0);
    EXPECT_NE(status.out.find(expected), std::string::npos) << status.out;
    EXPECT_EQ(status.out.find("output potential: 100.00 mV"), std::string::npos)
        << "the error shows";
    // Nothing has set a cell or a schedule in this test, so these lines also pin the defaults: the
    // flow cell and one injection every 30 s.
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
    // This refers to the state as parsed at this moment. Later commands do not reach it, which is
    // why the checks after them parse the state text again.
    const RigState& state = *parsed.state;
    EXPECT_EQ(state.scheduleSeconds, 20.0);
    EXPECT_EQ(state.series, (std::vector<double>{2, 4, 6.5, 0}));
    // The first injection one period after the command, on the clock every program shares.
    const double now = SteadyRigClock().Seconds();
    // The command fixed the start at its own time plus 20 s, and the clock is read afterwards, so
    // the start is at most now + 20. The lower bound allows 5 s for the commands between: a
    // command at 100 s gives a start of 120 s, and a clock read at 101 s accepts anything above
    // 116 s up to 121 s.
    EXPECT_GT(state.seriesStart, now + 15);
    EXPECT_LE(state.seriesStart, now + 20);
    const ToolRun status = RunSim({"status"});
    // The text is matched only up to "next in", since the remaining seconds depend on how fast the
    // test runs.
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

// The tray as operators type it, and as a spreadsheet in a decimal-comma language hands it
// over: a row saved with semicolons, a row pasted with tabs, a column pasted with line breaks.
TEST_F(VelmoraSim, TrayFillsTheVialsForTheNextRequests) {
    // Each entry of words is one command-line argument. A comma separates vials in "2,4,0,3.5",
    // but is the decimal sign once semicolons, tabs, line breaks or separate arguments do the
    // separating, so "2,5;4;0;6,25" is four vials. The line break that ends a pasted column adds
    // no empty vial.
    const struct {
        QStringList words;
        std::vector<double> vials;
    } cases[] = {
        {{"2,4,0,3.5"}, {2, 4, 0, 3.5}},
        {{"7"}, {7}},
        {{"0.5,1e1,0"}, {0.5, 10, 0}},
        {{"2,5;4;0;6,25"}, {2.5, 4, 0, 6.25}},
        {{"2,5", "4", "0"}, {2.5, 4, 0}},
        {{"1,5\t2\t0,25"}, {1.5, 2, 0.25}},
        {{"1,5\r\n2\r\n0,25\r\n"}, {1.5, 2, 0.25}},
        {{QStringList(static_cast<qsizetype>(maxSeriesLength), "1").join(',')},
         std::vector<double>(maxSeriesLength, 1)},
    };
    // Counts the inject commands given so far. The state's trayFrom must equal it: the number of
    // requests made before the tray was filled.
    std::uint64_t requests = 0;
    for (const auto& c : cases) {
        // Cut to 40 characters because the longest tray would flood a failure message.
        const std::string shown = c.words.join(' ').toStdString().substr(0, 40);
        // Requests made before the tray keep what they carried: it starts with the next one.
        ASSERT_EQ(RunSim({"inject"}).exitCode, 0);
        ++requests;
        const ToolRun run = RunSim(QStringList{"tray"} + c.words);
        ASSERT_EQ(run.exitCode, 0) << shown << ": " << run.err;
        const auto parsed = ParseRigState(StateText());
        ASSERT_TRUE(parsed.state) << parsed.problem;
        EXPECT_EQ(parsed.state->tray, c.vials) << shown;
        EXPECT_EQ(parsed.state->trayFrom, requests) << shown;
    }
    ASSERT_EQ(RunSim({"tray", "2,5;4"}).exitCode, 0);
    const ToolRun fresh = RunSim({"status"});
    // Status numbers requests from 1 while trayFrom counts those already made, hence the + 1:
    // after the eight cases above, the new tray starts with request 9.
    EXPECT_NE(fresh.out.find("tray: 2 vials from request " + std::to_string(requests + 1) +
                             ", vial 1 next (2.5)\nvials: 2.5 4\n"),
              std::string::npos)
        << fresh.out;
    ASSERT_EQ(RunSim({"inject"}).exitCode, 0);
    EXPECT_NE(RunSim({"status"}).out.find(", vial 2 next (4)\n"), std::string::npos);
    // The second request takes the last of the two vials. A used-up tray is reported as such and
    // differs from an empty one, which takes "tray off".
    ASSERT_EQ(RunSim({"inject"}).exitCode, 0);
    EXPECT_NE(RunSim({"status"}).out.find(", all used\n"), std::string::npos);
    ASSERT_EQ(RunSim({"tray", "off"}).exitCode, 0);
    EXPECT_TRUE(ParseRigState(StateText()).state->tray.empty());
    EXPECT_NE(RunSim({"status"}).out.find("tray: empty"), std::string::npos);
}

TEST_F(VelmoraSim, HelpListsTheCommands) {
    const ToolRun help = RunSim({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // The two leading spaces match the command at the start of its indented entry, so a mention
    // after a single space in running text does not count.
    for (const char* command :
         {"status", "hold", "release", "ready", "inject", "schedule", "tray", "resistor", "seed"})
        EXPECT_NE(help.out.find(std::string("  ") + command), std::string::npos) << command;
}

} // namespace

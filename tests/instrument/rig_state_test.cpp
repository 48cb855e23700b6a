#include "instrument/simulated/rig_state.h"
#include "instrument/simulated/state_file.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace {

TEST(RigStateText, RoundTripsEverySetting) {
    RigState state;
    state.readyOf(RigModule::Norb) = false;
    state.adcHolder = {"Velmora", {1234, 5678}};
    state.timerHolders[2] = {"name with spaces", {99, 0}};
    state.injections = 17;
    state.scheduleSeconds = 12.5;
    state.resistorOhms = 4700;
    state.seed = 18446744073709551615ULL;
    state.outputVolts = 0.1012345678901234;
    state.outputProcess = {42, 7};
    state.replayGeneration = 3;
    state.replaySpeed = 2.5;
    state.replayLoop = true;
    state.replayFile = "/tmp/a run with spaces.trace ";
    state.matrix = {1, 1, 0.5, 0.25};
    state.sensitivity = 0.8;
    EXPECT_EQ(ParseRigState(FormatRigState(state)).state, state);
    EXPECT_EQ(ParseRigState(FormatRigState(RigState{})).state, RigState{});
    // "replay off" is a new request without a trace.
    state.replayGeneration = 4;
    state.replayFile.clear();
    EXPECT_EQ(ParseRigState(FormatRigState(state)).state, state);
}

// A damaged file is never used in part: any line that is not one the rig writes, or that
// holds a value velmora-sim refuses, makes the whole text damaged, with its line number.
TEST(RigStateText, ADamagedLineRefusesTheWholeText) {
    const std::string good = FormatRigState(RigState{});
    const std::string where = "line " +
                              std::to_string(std::count(good.begin(), good.end(), '\n') + 1) +
                              " is not a setting of the rig: '";
    const char* damaged[] = {
        "ready ADC",
        "ready PUMP 0",
        "ready ADC 2",
        "ready ADC 1 extra",
        "schedule -3",
        "schedule nan",
        "schedule 0.5",
        "schedule 86401",
        "resistor x",
        "resistor 0.5",
        "resistor 2e12",
        "holder TIMER9 1 2 X",
        "holder TIMERS 1 2 X",
        "holder ADC 1 2 ",
        "holder ADC 0 2 X",
        "holder ADC x 2 X",
        "injections -1",
        "injections 3x",
        "seed -5",
        "seed 18446744073709551616",
        "output 1e999 1 2",
        "output 0.1 1",
        "garbage",
        "\x01\x02",
        "matrix",
        "matrix 1 0 1",
        "matrix 1 11",
        "matrix 1 x",
        "sensitivity 0",
        "sensitivity -1",
        "sensitivity 1 2",
        "sensitivity nan",
    };
    // A replay request counts from 1, plays at a speed above 0, loops or not.
    const char* damagedReplay[] = {"replay 0 3 0 a.tr", "replay 1 0 0 a.tr", "replay 1 2 2 a.tr",
                                   "replay x 1 0 a.tr"};
    std::vector<const char*> lines(std::begin(damaged), std::end(damaged));
    lines.insert(lines.end(), std::begin(damagedReplay), std::end(damagedReplay));
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        const RigStateParse parse = ParseRigState(good + line + "\n" + "injections 5\n");
        EXPECT_FALSE(parse.state);
        EXPECT_EQ(parse.problem.rfind(where, 0), 0u) << parse.problem;
    }
    // Comments and blank lines are no damage.
    EXPECT_EQ(ParseRigState("# a note\n\n   \nschedule 0\n").state->scheduleSeconds, 0.0);
}

TEST(RigStateText, AListOfInjectionsRoundTripsAndADamagedOneIsDropped) {
    RigState state;
    state.scheduleSeconds = 20;
    state.series = {2, 4.5, 0, 1e-3};
    state.seriesStart = 123456.789012345;
    // The autosampler's tray, with a blank.
    state.injections = 7;
    state.trayFrom = 7;
    state.tray = {1, 0, 5.5};
    EXPECT_EQ(ParseRigState(FormatRigState(state)).state, state);
    // A list without one is not written, so the text of the default state stays as it was.
    EXPECT_EQ(FormatRigState(RigState{}).find("series"), std::string::npos);
    EXPECT_EQ(FormatRigState(RigState{}).find("tray"), std::string::npos);
    // A list whose start or any value is not a concentration is a damaged file, not a
    // shorter list.
    for (const char* line :
         {"series x 1 2\n", "series 5 -1 2\n", "series 5 1 2 x 3\n", "series 5\n", "tray -1 1 2\n",
          "tray 3 1 -2\n", "tray x\n", "tray 21\n"})
        EXPECT_FALSE(ParseRigState(line).state) << line;
}

TEST(RigStateText, HolderNamesAreOneLineOfAtMost255Characters) {
    EXPECT_EQ(CleanHolderName("a\nb\rc"), "abc");
    EXPECT_EQ(CleanHolderName(std::string(300, 'x')).size(), 255u);
}

TEST(RigStateFile, UpdatesAreSeenByAnotherReader) {
    QTemporaryDir dir;
    RigStateFile writer(dir.path().toStdString());
    RigStateFile reader(dir.path().toStdString());
    RigState seen = reader.Read();
    EXPECT_FALSE(reader.ReadIfChanged(seen));
    bool written = false;
    writer.Update([](RigState& s) { s.injections = 3; }, &written);
    EXPECT_TRUE(written);
    EXPECT_TRUE(reader.ReadIfChanged(seen));
    EXPECT_EQ(seen.injections, 3u);
    EXPECT_FALSE(reader.ReadIfChanged(seen));
}

TEST(RigStateFile, UnwritableDirectoryIsReportedAndChangesNothing) {
    RigStateFile file("/proc/velmora-sim-cannot-be-here");
    bool written = true;
    const RigState after = file.Update([](RigState& s) { s.injections = 9; }, &written);
    EXPECT_FALSE(written);
    EXPECT_EQ(after.injections, 0u);
}

TEST(ProcessIdentityOf, LiveAndEndedProcesses) {
    EXPECT_TRUE(ProcessAlive(ThisProcess()));
    EXPECT_EQ(IdentityOf(getpid()), ThisProcess());
    ProcessIdentity reused = ThisProcess();
    reused.startTime += 1; // same id, another process
    EXPECT_FALSE(ProcessAlive(reused));
    EXPECT_FALSE(ProcessAlive(ProcessIdentity{}));
}

} // namespace

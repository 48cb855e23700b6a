#include "instrument/simulated/rig_state.h"
#include "instrument/simulated/state_file.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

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
    EXPECT_EQ(ParseRigState(FormatRigState(state)), state);
    EXPECT_EQ(ParseRigState(FormatRigState(RigState{})), RigState{});
}

TEST(RigStateText, DamagedLinesLeaveTheDefaults) {
    const RigState state = ParseRigState("ready ADC\nready PUMP 0\nschedule -3\nschedule nan\n"
                                         "resistor x\nholder TIMER9 1 2 X\nholder ADC 1 2 \n"
                                         "output 1e999 1 2\ngarbage\n\x01\x02\n");
    EXPECT_EQ(state, RigState{});
}

TEST(RigStateText, AListOfInjectionsRoundTripsAndADamagedOneIsDropped) {
    RigState state;
    state.scheduleSeconds = 20;
    state.series = {2, 4.5, 0, 1e-3};
    state.seriesStart = 123456.789012345;
    EXPECT_EQ(ParseRigState(FormatRigState(state)), state);
    // A list without one is not written, so the text of the default state stays as it was.
    EXPECT_EQ(FormatRigState(RigState{}).find("series"), std::string::npos);
    EXPECT_EQ(ParseRigState("series x 1 2\nseries 5 -1 2\n"), RigState{});
    // A value that is not a concentration ends the list there.
    EXPECT_EQ(ParseRigState("series 5 1 2 x 3\n").series, (std::vector<double>{1, 2}));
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

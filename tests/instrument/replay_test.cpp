// Replay of a recorded run: the trace file's reading, the interpolation at the rig's own
// moments, and velmora-sim replay refusing bad input without touching the shared state.
#include "rig_fixture.h"

#include "instrument/simulated/replay.h"
#include "instrument/simulated/state_file.h"

#include <gtest/gtest.h>

namespace {

TEST(ReplayTrace, CurrentsBetweenAndBeyondTheRecordedSamples) {
    const auto trace =
        ReplayTrace::Parse(FormatReplayTrace({{1, 2e-6}, {2, 4e-6}, {4, 0}}, "a.fia"));
    ASSERT_TRUE(trace);
    EXPECT_EQ(trace->source(), "a.fia");
    struct Case {
        double seconds;
        bool loop;
        double amperes;
    };
    for (const Case c : {Case{0, false, 2e-6},
                         {1, false, 2e-6},
                         {1.5, false, 3e-6},
                         {3, false, 2e-6},
                         {4, false, 0},
                         {9, false, 0},
                         // looped: the trace starts over after its last sample
                         {5.5, true, 3e-6},
                         {9, true, 2e-6}})
        EXPECT_DOUBLE_EQ(trace->CurrentAt(c.seconds, c.loop), c.amperes)
            << c.seconds << (c.loop ? " looped" : "");
}

TEST(ReplayTrace, RefusesFilesWithoutSamplesOrWithTimesRunningBackwards) {
    for (const char* text : {"", "# source: x\n", "1,2\n0.5,3\n", "1;2\n", "1,abc\n", "1,2e999\n"})
        EXPECT_FALSE(ReplayTrace::Parse(text)) << text;
    // Exact numbers: a trace written and read again is the same to the last bit.
    const double t = 0.1 * 3, i = 1.0 / 3 * 1e-7;
    const auto back = ReplayTrace::Parse(FormatReplayTrace({{t, i}}, ""));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->CurrentAt(t, false), i);
}

class ReplayCommand : public RigTest {};

TEST_F(ReplayCommand, BadInputIsRefusedAndChangesNothing) {
    const std::string before = StateText();
    EXPECT_EQ(RunSim({"replay"}).exitCode, 2);
    EXPECT_EQ(RunSim({"replay", "x.fia", "--speed", "0"}).exitCode, 2);
    EXPECT_EQ(RunSim({"replay", "x.fia", "--speed"}).exitCode, 2);
    const ToolRun missing = RunSim({"replay", directory_.filePath("missing.fia")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("missing.fia"), std::string::npos) << missing.err;
    EXPECT_EQ(StateText(), before);
    EXPECT_NE(RunSim({"status"}).out.find("replay: none"), std::string::npos);
}

// "replay off" is itself a request the program must see, so it is written to the state;
// the state stays readable by every later command.
TEST_F(ReplayCommand, OffLeavesAStateEveryCommandReads) {
    EXPECT_EQ(RunSim({"replay", "off"}).exitCode, 0);
    const ToolRun status = RunSim({"status"});
    EXPECT_EQ(status.exitCode, 0) << status.err;
    EXPECT_NE(status.out.find("replay: none"), std::string::npos) << status.out;
    EXPECT_EQ(RunSim({"inject"}).exitCode, 0);
}

} // namespace

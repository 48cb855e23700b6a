// Holder names shared between real processes, and modules that do not answer.
#include "rig_fixture.h"

#include <QProcess>
#include <unistd.h>

namespace {

using Holders = RigTest;

// Another process holds everything; this one sees its name and cannot take over; once the
// other process has been killed outright (no chance to clean up) the modules are free.
TEST_F(Holders, KilledHolderCountsAsFree) {
    QProcess other;
    other.start(SimPath(), {"hold", "all", "Other", "--wait"});
    ASSERT_TRUE(other.waitForReadyRead(10000)) << "velmora-sim hold did not report";
    ASSERT_TRUE(other.readAllStandardOutput().startsWith("held by Other"));

    auto rig = MakeRig();
    EXPECT_EQ(rig->AdcOwner().str(), "Other");
    EXPECT_EQ(rig->DacOwner().str(), "Other");
    EXPECT_EQ(rig->NorbOwner().str(), "Other");
    EXPECT_EQ(rig->TimerFindFree(), 0);
    rig->AdcSetOwner("Velmora");
    EXPECT_EQ(rig->AdcOwner().str(), "Other") << "a live holder's claim is not overwritten";
    rig->AdcSetOwner("");
    EXPECT_EQ(rig->AdcOwner().str(), "Other") << "nor cleared by another program";

    other.kill();
    ASSERT_TRUE(other.waitForFinished(10000));
    EXPECT_TRUE(rig->AdcOwner().empty());
    EXPECT_TRUE(rig->DacOwner().empty());
    EXPECT_TRUE(rig->NorbOwner().empty());
    EXPECT_EQ(rig->TimerFindFree(), 1);
}

TEST_F(Holders, HeldWhileWaitingAndReleasedOnTermination) {
    QProcess other;
    other.start(SimPath(), {"hold", "dac", "Other", "--wait"});
    ASSERT_TRUE(other.waitForReadyRead(10000));
    auto rig = MakeRig();
    EXPECT_TRUE(rig->AdcOwner().empty());
    EXPECT_EQ(rig->DacOwner().str(), "Other");
    other.terminate();
    ASSERT_TRUE(other.waitForFinished(10000));
    EXPECT_EQ(other.exitCode(), 0);
    EXPECT_TRUE(rig->DacOwner().empty());
    EXPECT_EQ(StateText().find("holder"), std::string::npos) << "it cleaned up after itself";
}

// This process claims; another process (velmora-sim) sees the name with this process's id
// and cannot hold the module; after the release it can.
TEST_F(Holders, ClaimIsSeenByAnotherProcess) {
    auto rig = MakeRig();
    rig->NorbSetOwner("Velmora");
    rig->AdcSetOwner("Velmora");
    rig->DacSetOwner("Velmora");
    const std::uint8_t channel = rig->TimerFindFree();
    ASSERT_EQ(channel, 1);
    rig->TimerSetOwner(channel, "Velmora");
    EXPECT_EQ(rig->TimerFindFree(), 2);

    const ToolRun status = RunSim({"status"});
    const std::string ours = "Velmora (pid " + std::to_string(getpid()) + ")";
    EXPECT_NE(status.out.find("ADC     ready      holder: " + ours), std::string::npos)
        << status.out;
    EXPECT_NE(status.out.find("channel 1: " + ours + ", channel 2: free"), std::string::npos)
        << status.out;
    // With --wait the hold is velmora-sim's own (without it, it would be this test
    // process's, which holds the modules already).
    const ToolRun hold = RunSim({"hold", "adc", "Other", "--wait"});
    EXPECT_EQ(hold.exitCode, 1);
    EXPECT_NE(hold.err.find("already held by " + ours), std::string::npos) << hold.err;

    rig->NorbSetOwner("");
    rig->AdcSetOwner("");
    rig->DacSetOwner("");
    rig->TimerSetOwner(channel, "");
    EXPECT_EQ(RunSim({"hold", "all", "Other"}).exitCode, 0);
    // That hold belongs to this test process, the shell of velmora-sim, so it lasts.
    EXPECT_EQ(rig->AdcOwner().str(), "Other");
    EXPECT_EQ(rig->TimerFindFree(), 0);
    EXPECT_EQ(RunSim({"release"}).exitCode, 0);
    EXPECT_TRUE(rig->AdcOwner().empty());
}

TEST_F(Holders, ReadinessFaultsReachARunningProgram) {
    auto rig = MakeRig();
    EXPECT_TRUE(rig->AdcReady() && rig->DacReady() && rig->NorbReady() && rig->TimerReady());
    rig->AdcStartConversion();
    rig->AdcReadRaw();
    EXPECT_TRUE(rig->AdcLastReadMeasured());
    ASSERT_EQ(RunSim({"ready", "norb", "off"}).exitCode, 0);
    rig->SyncSharedState();
    EXPECT_FALSE(rig->NorbReady());
    EXPECT_TRUE(rig->AdcReady());

    ASSERT_EQ(RunSim({"ready", "all", "off"}).exitCode, 0);
    rig->SyncSharedState();
    EXPECT_FALSE(rig->AdcReady() || rig->DacReady() || rig->TimerReady());
    EXPECT_EQ(rig->TimerFindFree(), 0);
    rig->AdcStartConversion();
    EXPECT_EQ(rig->AdcReadRaw(), 0) << "a module that does not answer reads as nothing";
    EXPECT_FALSE(rig->AdcLastReadMeasured()) << "and that is no reading";
    // The clock goes on, so a program's averaging loop still ends.
    const std::int32_t t0 = rig->TimerMilliseconds();
    rig->TimerWait(Real6::of(10));
    EXPECT_EQ(rig->TimerMilliseconds() - t0, 10);
    // Holder names still work, so a program can give up its claim.
    rig->AdcSetOwner("Velmora");
    EXPECT_EQ(rig->AdcOwner().str(), "Velmora");
    rig->AdcSetOwner("");
    EXPECT_TRUE(rig->AdcOwner().empty());

    ASSERT_EQ(RunSim({"ready", "all", "on"}).exitCode, 0);
    rig->SyncSharedState();
    EXPECT_TRUE(rig->AdcReady() && rig->DacReady() && rig->NorbReady() && rig->TimerReady());
}

// A running program looks at the shared state by itself every few milliseconds.
TEST_F(Holders, FaultIsSeenWithoutBeingAskedFor) {
    auto rig = MakeRig(7, false);
    ASSERT_TRUE(rig->NorbReady());
    ASSERT_EQ(RunSim({"ready", "NORB", "off"}).exitCode, 0);
    bool seen = false;
    for (int i = 0; i < 1000 && !seen; ++i) {
        seen = !rig->NorbReady();
        usleep(1000);
    }
    EXPECT_TRUE(seen);
}

} // namespace

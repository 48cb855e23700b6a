// The rig's injection valve made on the program's request: one injection per turn to
// inject, taken over by the rig as "velmora-sim inject" is, its peak where the cell puts a
// requested injection's; a state that cannot be written is a failure that says so.
#include <fstream>

#include "instrument/simulated/rig_valve.h"
#include "rig_fixture.h"

namespace {

class RigValveTest : public RigTest {};

TEST_F(RigValveTest, EachTurnToInjectIsOneInjectionOfTheRig) {
    auto rig = MakeRig();
    RigStateFile file(directory_.path().toStdString());
    bool written = false;
    file.Update([](RigState& s) { s.scheduleSeconds = 0; }, &written); // no automatic ones
    ASSERT_TRUE(written) << file.problem();
    rig->SyncSharedState();
    clock_->Advance(60);
    EXPECT_EQ(rig->cell().Peaks(clock_->Seconds()), 0.0);

    RigValve valve(directory_.path().toStdString());
    ASSERT_TRUE(valve.Open()) << valve.Problem();
    EXPECT_EQ(valve.Position(), ValvePosition::load);
    const double requested = clock_->Seconds();
    ASSERT_TRUE(valve.GoToInject()) << valve.Problem();
    EXPECT_EQ(valve.Position(), ValvePosition::inject);
    EXPECT_TRUE(valve.GoToInject()); // already there: no second injection
    rig->SyncSharedState();
    EXPECT_EQ(file.Read().injections, 1u);

    clock_->Advance(FlowCell::PeakMaximumSeconds());
    const double top = rig->cell().Peaks(requested + FlowCell::PeakMaximumSeconds());
    EXPECT_GT(top, 0.0);
    EXPECT_DOUBLE_EQ(top, rig->cell().Peaks(clock_->Seconds()));

    // Back to load and in again: the next injection.
    ASSERT_TRUE(valve.GoToLoad());
    EXPECT_EQ(valve.Position(), ValvePosition::load);
    ASSERT_TRUE(valve.GoToInject());
    EXPECT_EQ(file.Read().injections, 2u);
    EXPECT_EQ(valve.injections(), 2u);
}

TEST_F(RigValveTest, AStateThatCannotBeWrittenIsAFailureThatSaysSo) {
    const std::string notAFolder = directory_.path().toStdString() + "/plain";
    std::ofstream(notAFolder) << "x";
    RigValve valve(notAFolder + "/rig");
    EXPECT_FALSE(valve.GoToInject());
    EXPECT_EQ(valve.Position(), ValvePosition::load);
    EXPECT_NE(valve.Problem().find("the simulated rig's valve did not inject"), std::string::npos)
        << valve.Problem();
    EXPECT_NE(valve.Problem().find(notAFolder), std::string::npos) << valve.Problem();
}

} // namespace

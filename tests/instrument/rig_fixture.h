#pragma once
// A private shared-state directory for every test of the simulated rig, so tests neither
// see the operator's rig nor one another's, and a way to run velmora-sim on it.

#include "instrument/simulated/simulated_instruments.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class RigTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A rig on the private directory; a manual clock and a fixed seed unless told.
    std::unique_ptr<SimulatedRig> MakeRig(std::uint64_t seed = 7, bool manualClock = true);
    ToolRun RunSim(const QStringList& arguments);
    static QString SimPath();
    std::string StateText() const;

    QTemporaryDir directory_;
    std::shared_ptr<ManualRigClock> clock_ = std::make_shared<ManualRigClock>();
};

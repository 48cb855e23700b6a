/*
 * Gives a test its own state directory and runs velmora-sim against it. The environment variable
 * leads the child process there and the rig options lead the in-process rig to the same place, so
 * a command run by a test can affect the test's rig.
 */
#include "rig_fixture.h"

#include <QFile>
#include <cstdlib>

void RigTest::SetUp() {
    ASSERT_TRUE(directory_.isValid());
    // velmora-sim started by the test inherits it.
    setenv("VELMORA_SIM_DIR", directory_.path().toLocal8Bit().constData(), 1);
}

void RigTest::TearDown() {
    unsetenv("VELMORA_SIM_DIR");
}

std::unique_ptr<SimulatedRig> RigTest::MakeRig(std::uint64_t seed, bool manualClock) {
    SimulatedRigOptions options;
    options.stateDirectory = directory_.path().toStdString();
    options.seed = seed;
    // Sharing clock_ lets the test move the time of a rig it has already made.
    if (manualClock)
        options.clock = clock_;
    return std::make_unique<SimulatedRig>(options);
}

QString RigTest::SimPath() {
    const char* tools = std::getenv("VELMORA_TOOLS_DIR");
    return QString(tools ? tools : VELMORA_BINARY_DIR "/tools") + "/velmora-sim";
}

ToolRun RigTest::RunSim(const QStringList& arguments) {
    QProcess process;
    process.start(SimPath(), arguments);
    ToolRun run;
    // A program that cannot be started also ends up here. ADD_FAILURE does not stop the test, so
    // the caller still gets a run, with exitCode -1.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "velmora-sim did not finish";
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

std::string RigTest::StateText() const {
    QFile file(directory_.path() + "/state");
    // A state that cannot be opened reads as empty text, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

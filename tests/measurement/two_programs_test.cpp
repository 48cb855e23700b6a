// Two programs on one simulated rig, each a real process: the modules belong to whoever
// claimed them first, a second program's Run is refused without claiming anything, and its
// Stop while Idle leaves the other program's modules alone.
#include <QProcess>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/main_window.h"
#include "framework/command_ids.h"
#include "instrument/simulated/simulated_instruments.h"
#include "support/scripted_window_host.h"
#include "support/temp_dir.h"
#include "support/window_on_host.h"

namespace {

class TwoPrograms : public testing::Test {
protected:
    void SetUp() override { setenv("VELMORA_SIM_DIR", rigDir.path().c_str(), 1); }
    void TearDown() override { unsetenv("VELMORA_SIM_DIR"); }

    SimulatedRigOptions Options() const {
        SimulatedRigOptions o;
        o.stateDirectory = rigDir.path();
        o.seed = 3;
        return o;
    }
    // Lines of the shared state that begin with the key.
    std::vector<std::string> StateLines(const std::string& key) const {
        std::ifstream in(rigDir.file("state"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            if (line.rfind(key + " ", 0) == 0)
                lines.push_back(line);
        return lines;
    }
    // The holders: "holder KEY PID START NAME".
    std::vector<std::string> Holders() const { return StateLines("holder"); }
    static int PidOf(const std::string& holderLine) {
        std::istringstream in(holderLine);
        std::string word, key;
        int pid = 0;
        in >> word >> key >> pid;
        return pid;
    }
    // Our own program on the rig, set up and sized, as main() wires it.
    struct Program {
        explicit Program(const SimulatedRigOptions& o, const std::string& dir)
            : rig(o), on(rig, dir) {}
        SimulatedRig rig;
        WindowOnHost on;
        ScriptedWindowHost& host = on.host;
        MainWindow& window = on.window;
    };

    TempDir rigDir;
    TempDir firstDir;
    TempDir secondDir;
};

// False on a timeout, an error or end of file. The parent keeps its own write end of the pipe
// open, so a child that dies unreported gives no end of file and it is the timeout that ends the
// wait.
bool ReadByte(int fd, char& c, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) == 1 && ::read(fd, &c, 1) == 1;
}

TEST_F(TwoPrograms, TheSecondProgramsRunIsRefusedAndItsStopLeavesTheFirstAlone) {
    int toChild[2], toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The first program: runs, reports, and measures until told to stop.
        int code = 2;
        {
            Program first(Options(), firstDir.path());
            first.host.clickButton(cmd::Run);
            const char running = first.window.acquisition.state() == RunState::Running ? '1' : '0';
            (void)!::write(toParent[1], &running, 1);
            char go;
            (void)!::read(toChild[0], &go, 1);
            first.host.clickButton(cmd::Stop);
            code = first.window.acquisition.state() == RunState::Idle ? 0 : 3;
        }
        ::_exit(code);
    }

    char running = 0;
    ASSERT_TRUE(ReadByte(toParent[0], running, 20000)) << "the first program did not report";
    EXPECT_EQ(running, '1');
    const auto held = Holders();
    ASSERT_EQ(held.size(), 4u) << "NORB, ADC, DAC and one timer channel";
    for (const auto& line : held)
        EXPECT_EQ(PidOf(line), child) << line;

    {
        Program second(Options(), secondDir.path());
        // "output VOLTS PID START": the true output potential and who set it.
        const auto output = StateLines("output");
        ASSERT_EQ(output.size(), 1u);
        EXPECT_EQ(PidOf(output[0]), child);
        second.host.clickButton(cmd::Run);
        ASSERT_EQ(second.host.messages.size(), 1u);
        EXPECT_EQ(second.host.messages[0].text, "System is used by other program");
        EXPECT_EQ(second.window.acquisition.state(), RunState::Idle);
        EXPECT_TRUE(second.host.timers.empty());
        EXPECT_EQ(Holders(), held) << "the second program claimed nothing";

        // Stop while Idle: no output to 0 V, no potentiostat off, no names cleared.
        second.host.clickButton(cmd::Stop);
        second.host.pressKey("Esc");
        EXPECT_EQ(Holders(), held);
        EXPECT_EQ(StateLines("output"), output) << "the electrode stays at the first's potential";
        EXPECT_EQ(second.rig.NorbOwner().str(), "Velmora");
    }

    const char go = 'g';
    ASSERT_EQ(::write(toChild[1], &go, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(Holders().empty()) << "the first program's Stop gave everything back";
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]})
        ::close(fd);
}

TEST_F(TwoPrograms, ModulesHeldByVelmoraSimAreLeftAlone) {
    const char* tools = std::getenv("VELMORA_TOOLS_DIR");
    QProcess other;
    other.start(QString(tools ? tools : VELMORA_BINARY_DIR "/tools") + "/velmora-sim",
                {"hold", "dac", "Other", "--wait"});
    ASSERT_TRUE(other.waitForReadyRead(10000)) << "velmora-sim hold did not report";
    const auto held = Holders();
    ASSERT_EQ(held.size(), 1u);

    Program program(Options(), firstDir.path());
    for (int command : {cmd::Run, cmd::Pause}) {
        program.host.messages.clear();
        program.host.clickButton(command);
        ASSERT_EQ(program.host.messages.size(), 1u);
        EXPECT_EQ(program.host.messages[0].text, "System is used by other program");
        EXPECT_EQ(program.window.acquisition.state(), RunState::Idle);
        EXPECT_EQ(Holders(), held) << "not even the ADC was claimed";
    }
    program.host.clickButton(cmd::Stop);
    EXPECT_EQ(program.rig.DacOwner().str(), "Other");

    other.terminate();
    ASSERT_TRUE(other.waitForFinished(10000));
    // Now free, the same program claims everything.
    program.host.messages.clear();
    program.host.clickButton(cmd::Run);
    EXPECT_TRUE(program.host.messages.empty());
    EXPECT_EQ(program.window.acquisition.state(), RunState::Running);
    EXPECT_EQ(Holders().size(), 4u);
    program.host.clickButton(cmd::Stop);
    EXPECT_TRUE(Holders().empty());
}

} // namespace

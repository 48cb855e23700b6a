// Ten programs started together on one rig, each a real process wired as main() wires it,
// press Run in the same instant: in every round exactly one of them measures and each of the
// others is refused with "System is used by other program". The claim of the modules is one
// step for every program; without that, programs that look at the holders at the same moment
// all find the modules free.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>

#include <memory>
#include <string>
#include <vector>

#include "real_program.h"
#include "support/temp_dir.h"

namespace {

constexpr int programsPerRound = 10;
constexpr int rounds = 20;

// One program of a round, in a folder of its own, waiting to be told to press R.
class Contender {
public:
    Contender(const std::string& dir, const std::string& rigDir) {
        process_.setWorkingDirectory(QString::fromStdString(dir));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("VELMORA_SIM_DIR", QString::fromStdString(rigDir));
        process_.setProcessEnvironment(env);
        process_.start(RunProbePath(), {"--when-told"});
    }
    ~Contender() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }
    // The first line the program says that starts with one of the words, or "" at the time
    // limit.
    std::string WaitForLine(const std::vector<std::string>& starts, QElapsedTimer& clock,
                            int limitMs) {
        for (;;) {
            while (process_.canReadLine()) {
                const std::string line = process_.readLine().trimmed().toStdString();
                for (const std::string& start : starts)
                    if (line.rfind(start, 0) == 0)
                        return line;
            }
            if (clock.elapsed() > limitMs || process_.state() == QProcess::NotRunning)
                return {};
            process_.waitForReadyRead(50);
        }
    }
    void Go() {
        process_.write("go\n");
        process_.waitForBytesWritten(1000);
    }

private:
    QProcess process_;
};

TEST(ClaimRace, ExactlyOneOfTenProgramsStartedTogetherMeasures) {
    TempDir rig;
    for (int round = 1; round <= rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<std::unique_ptr<TempDir>> folders;
        std::vector<std::unique_ptr<Contender>> programs;
        for (int i = 0; i < programsPerRound; ++i) {
            folders.push_back(std::make_unique<TempDir>());
            programs.push_back(std::make_unique<Contender>(folders.back()->path(), rig.path()));
        }
        QElapsedTimer clock;
        clock.start();
        for (auto& program : programs)
            ASSERT_EQ(program->WaitForLine({"ready"}, clock, 120000), "ready")
                << "a program did not start";
        for (auto& program : programs)
            program->Go();

        int measuring = 0;
        for (auto& program : programs) {
            const std::string outcome = program->WaitForLine({"running", "refused"}, clock, 120000);
            if (outcome == "running") {
                ++measuring;
                // It really measures: its samples come.
                EXPECT_NE(program->WaitForLine({"points"}, clock, 120000), "")
                    << "the program that claimed the modules recorded no point";
            } else {
                EXPECT_EQ(outcome, "refused: System is used by other program");
            }
        }
        EXPECT_EQ(measuring, 1) << "programs measuring at once on one rig";
        // Ending the programs ends their claims: the next round finds the rig free.
    }
}

} // namespace

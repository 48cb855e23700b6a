// A run goes on measuring whatever the program has to say meanwhile. The program measures at
// its default period while its run journal's disk fills (strace, attached to the running
// program, makes every later write to the journal fail with ENOSPC): the notice is shown in a
// box that waits for no one, and no two consecutive points lie more than two periods apart.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

#include <string>
#include <vector>

#include "core/number_text.h"
#include "real_program.h"
#include "settings/records.h"
#include "support/temp_dir.h"

namespace {

// The program measuring from its start in `dir`, and what it says.
class MeasuringProgram {
public:
    explicit MeasuringProgram(const std::string& dir) {
        process_.setWorkingDirectory(QString::fromStdString(dir));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process_.setProcessEnvironment(env);
        process_.start(RunProbePath());
        process_.waitForStarted(10000);
    }
    ~MeasuringProgram() {
        process_.kill();
        process_.waitForFinished(10000);
    }
    qint64 pid() const { return process_.processId(); }
    // Reads what it says until it has said `count` points in all (false at the time limit).
    bool ReadUntilPoints(std::size_t count, int limitMs) {
        QElapsedTimer clock;
        clock.start();
        while (times.size() < count && clock.elapsed() < limitMs &&
               process_.state() == QProcess::Running) {
            process_.waitForReadyRead(100);
            while (process_.canReadLine()) {
                const QString line = QString::fromLocal8Bit(process_.readLine()).trimmed();
                if (line.startsWith("points ")) {
                    const auto time = ReadPointNumber(line.section(' ', 2, 2).toStdString());
                    if (time)
                        times.push_back(*time);
                } else if (line.startsWith("note: ")) {
                    notes.push_back(line.mid(6).toStdString());
                } else if (line.startsWith("modal: ")) {
                    modal.push_back(line.mid(7).toStdString());
                }
            }
        }
        return times.size() >= count;
    }

    std::vector<double> times;
    std::vector<std::string> notes;
    std::vector<std::string> modal;

private:
    QProcess process_;
};

TEST(RunGoesOn, AJournalOnAFullDiskIsANoticeAndNoPointIsMissed) {
    if (QStandardPaths::findExecutable("strace").isEmpty())
        GTEST_SKIP() << "strace is needed to fill the journal's disk";
    TempDir rig, work;
    setenv("VELMORA_SIM_DIR", rig.path().c_str(), 1);
    MeasuringProgram program(work.path());
    ASSERT_TRUE(program.ReadUntilPoints(3, 60000)) << "the program did not measure";
    const QStringList journals =
        QDir(QString::fromStdString(work.path())).entryList({"velmora-run-*.journal"}, QDir::Files);
    ASSERT_EQ(journals.size(), 1) << "the run's journal";
    const QString journal = QString::fromStdString(work.file(journals.front().toStdString()));

    QProcess strace;
    strace.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // -f: every thread of the program, the journal's writer thread among them.
    strace.start("strace", {"-qq", "-f", "-o", "/dev/null", "-p", QString::number(program.pid()),
                            "-P", journal, "-e", "trace=write,writev,pwrite64", "-e",
                            "inject=write,writev,pwrite64:error=ENOSPC"});
    ASSERT_TRUE(strace.waitForStarted(10000));
    // A tracer that could attach stays until it is ended.
    if (strace.waitForFinished(1000))
        GTEST_SKIP() << "tracing is not allowed here";
    const std::size_t before = program.times.size();
    const bool measured = program.ReadUntilPoints(before + 40, 60000);
    strace.terminate();
    strace.waitForFinished(10000);
    unsetenv("VELMORA_SIM_DIR");

    EXPECT_TRUE(measured) << "the run stopped measuring after " << program.times.size()
                          << " points";
    EXPECT_TRUE(program.modal.empty()) << "a box held the run: " << program.modal.front();
    ASSERT_EQ(program.notes.size(), 1u) << "one notice for the journal";
    EXPECT_NE(program.notes.front().find(journals.front().toStdString()), std::string::npos)
        << program.notes.front();
    EXPECT_NE(program.notes.front().find("No space left on device"), std::string::npos)
        << program.notes.front();
    const double period = DefaultParameterRecord().period.value();
    for (std::size_t i = 1; i < program.times.size(); ++i)
        EXPECT_LE(program.times[i] - program.times[i - 1], 2 * period)
            << "a gap after point " << i << " of the run";
}

} // namespace

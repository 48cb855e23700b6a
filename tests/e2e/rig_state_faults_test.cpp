// The rig's holder rule under a state file that cannot be read or is damaged. Only a missing
// file means "defaults"; any other failure makes the claim fail, names the file, and leaves
// the file and every holder as they were. The read failures are real: strace makes the
// state file's open or read fail, in velmora-sim and in the running program itself.
#include <gtest/gtest.h>

#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <unistd.h>

#include "core/file_io.h"
#include "framework/command_ids.h"
#include "modal_script.h"
#include "real_program.h"
#include "support/temp_dir.h"

namespace {

struct Fault {
    const char* what;
    const char* call;
    const char* error;
    const char* reason;
};

const Fault faults[] = {
    {"open refused", "openat", "EACCES", "Permission denied"},
    {"no descriptor left", "openat", "EMFILE", "Too many open files"},
    {"read fails", "read", "EIO", "Input/output error"},
};

std::vector<std::uint8_t> Bytes(const std::string& path) {
    return ReadWholeFile(path).bytes;
}

class RigStateFaults : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable("strace").isEmpty())
            GTEST_SKIP() << "strace is needed for the fault injection";
        setenv("VELMORA_SIM_DIR", rig.path().c_str(), 1);
        // Another program holds every module; the state file exists from here on.
        holder.start(ToolPath("velmora-sim"), {"hold", "all", "Other", "--wait"});
        ASSERT_TRUE(holder.waitForReadyRead(10000)) << "velmora-sim hold did not report";
    }
    void TearDown() override {
        holder.terminate();
        holder.waitForFinished(10000);
        unsetenv("VELMORA_SIM_DIR");
    }
    std::string statePath() const { return rig.file("state"); }
    // velmora-sim ARGS under strace with the state file's `call` failing.
    std::pair<int, QString> SimUnder(const Fault& f, const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ASAN_OPTIONS",
                   env.value("ASAN_OPTIONS") + ":detect_leaks=0"); // no LSan under a tracer
        p.setProcessEnvironment(env);
        p.start("strace", QStringList{"-f", "-qq", "-o", "/dev/null", "-P",
                                      QString::fromStdString(statePath()), "-e",
                                      QString("trace=%1").arg(f.call), "-e",
                                      QString("inject=%1:error=%2").arg(f.call, f.error),
                                      ToolPath("velmora-sim")} +
                              args);
        p.waitForFinished(20000);
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
    }

    TempDir rig;
    QProcess holder;
};

TEST_F(RigStateFaults, VelmoraSimRefusesToChangeAStateItCannotRead) {
    const auto before = Bytes(statePath());
    for (const Fault& f : faults) {
        for (const QStringList& args :
             {QStringList{"hold", "all", "Second"}, QStringList{"release", "all"},
              QStringList{"schedule", "5"}, QStringList{"status"}}) {
            SCOPED_TRACE(std::string(f.what) + ", " + args.join(' ').toStdString());
            const auto [exitCode, err] = SimUnder(f, args);
            if (err.contains("ptrace"))
                GTEST_SKIP() << "tracing is not allowed here";
            EXPECT_EQ(exitCode, 1) << err.toStdString();
            EXPECT_TRUE(
                err.contains(QString::fromStdString(statePath()) + ": cannot be read: " + f.reason))
                << err.toStdString();
            EXPECT_EQ(Bytes(statePath()), before) << "nothing changed";
        }
    }
    EXPECT_TRUE(VelmoraSimOutput({"status"}).contains("Other"));
}

TEST_F(RigStateFaults, ADamagedStateIsReportedAndKept) {
    QFile state(QString::fromStdString(statePath()));
    ASSERT_TRUE(state.open(QIODevice::Append));
    state.write("schedule -3\n"); // a value velmora-sim itself refuses
    state.close();
    const auto damaged = Bytes(statePath());
    for (const QStringList& args :
         {QStringList{"hold", "all", "Second"}, QStringList{"status"}, QStringList{"inject"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        QProcess p;
        p.start(ToolPath("velmora-sim"), args);
        ASSERT_TRUE(p.waitForFinished(20000));
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 1);
        EXPECT_TRUE(err.contains(QString::fromStdString(statePath()) + ": damaged, line "))
            << err.toStdString();
        EXPECT_TRUE(err.contains("'schedule -3'")) << err.toStdString();
        EXPECT_EQ(Bytes(statePath()), damaged) << "kept as it is";
    }
}

// The running program itself: strace attaches to it, and the state file's open fails from
// then on. The claim fails as it does when the modules are held; the other program keeps
// them and the file is not touched.
TEST_F(RigStateFaults, TheProgramsClaimFailsOnAStateItCannotRead) {
    TempDir work;
    InDirectory here(work.path());
    RealProgram program;
    // The program has read the state; a change it has not seen yet comes after.
    ASSERT_EQ(VelmoraSim({"schedule", "7"}), 0);
    const auto before = Bytes(statePath());

    QProcess tracer;
    tracer.start("strace", {"-f", "-qq", "-o", "/dev/null", "-p", QString::number(getpid()), "-P",
                            QString::fromStdString(statePath()), "-e", "trace=openat", "-e",
                            "inject=openat:error=EACCES"});
    ASSERT_TRUE(tracer.waitForStarted(10000));
    QFile status("/proc/self/status");
    bool traced = false;
    for (int i = 0; i < 100 && !traced; ++i) {
        QTest::qWait(50);
        ASSERT_TRUE(status.open(QIODevice::ReadOnly));
        traced = !status.readAll().contains("TracerPid:\t0\n");
        status.close();
    }
    if (!traced) {
        tracer.kill();
        tracer.waitForFinished();
        GTEST_SKIP() << "tracing is not allowed here";
    }

    ModalScript script;
    QString said;
    script.expect("the busy message", [&](QWidget* box) {
        said = MessageText(box);
        Later([box] { AnswerMessage(box, QMessageBox::Ok); });
    });
    program.key(Qt::Key_R);
    tracer.terminate(); // detaches; the program runs on untraced
    tracer.waitForFinished(10000);

    EXPECT_TRUE(script.problems().empty()) << script.problems().front();
    EXPECT_EQ(said.toStdString(), "System is used by other program");
    EXPECT_EQ(program.window().acquisition.state(), RunState::Idle);
    EXPECT_EQ(Bytes(statePath()), before) << "no second holder, no setting reset";
    const QString state = VelmoraSimOutput({"status"});
    EXPECT_TRUE(state.contains("Other")) << state.toStdString();
    EXPECT_FALSE(state.contains("Velmora")) << state.toStdString();
}

} // namespace

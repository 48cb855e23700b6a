// Every writer of the program and its tools under real faults: strace makes one kind of
// system call fail (a full disk on write, an I/O error on fsync, close or rename, a file that
// may not be written) while the writer replaces an earlier file. Each must fail loudly (exit 1,
// one line naming the file and the reason), leave the earlier file whole and leave no temporary
// file behind.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/file_io.h"
#include "datafile/data_file.h"
#include "settings/records.h"

namespace {

struct Writer {
    const char* what;
    bool probe;         // the program's own write through velmora-write-probe, else the tool
    QStringList args;   // "DIR" stands for the test's folder
    const char* target; // the file replaced, or the start of the name of the file made
    // The run journal replaces no earlier file, and is closed only once it is let go.
    bool replaces = true;
    // A name the message must not give instead of the file's (a hidden first name).
    const char* notNamed = nullptr;
};

struct Fault {
    const char* what;
    const char* calls; // strace's names of the system calls that fail
    const char* error;
    const char* reason; // as the writer must name it
    // Only the writer's own call on its temporary file fails: every program loads its
    // libraries with the same calls (a failed close there stops it before main).
    bool onlyTheWritersOwn;
    // Only the calls on the file replaced fail (strace -P): the file itself says no.
    bool onlyOnTheTarget = false;
};

const Writer writers[] = {
    {"data file (create)", false, {"create", "out.fia", "--points", "in.txt"}, "out.fia"},
    {"text export", false, {"export", "in.fia", "out.txt"}, "out.txt"},
    {"configuration", false, {"config", "defaults", "quentaro.ini"}, "quentaro.ini"},
    {"PNG picture", false, {"render", "in.fia", "out.png"}, "out.png"},
    {"PDF graph", false, {"print", "in.fia", "out.pdf"}, "out.pdf"},
    {"PDF report", false, {"print", "in.fia", "out.pdf", "--report"}, "out.pdf"},
    {"calibration", true, {"calibration", "DIR"}, "norb.cal"},
    {"run journal", true, {"journal", "DIR"}, "velmora-run-", false, "/.velmora-run-"},
};

const Fault faults[] = {
    {"full disk", "write", "ENOSPC", "No space left on device", false},
    {"full disk on the file alone", "write", "ENOSPC", "No space left on device", true},
    {"fsync fails", "fsync,fdatasync", "EIO", "Input/output error", false},
    {"close fails", "close", "EIO", "Input/output error", true},
    {"rename fails", "rename,renameat,renameat2", "EIO", "Input/output error", false},
    // A write-protected file, as its owner's check of the write right answers (the suite
    // may run as root, who may write any file; core's own test does it as a user).
    {"write-protected file", "access,faccessat,faccessat2", "EACCES", "Permission denied", false,
     true},
};

const QByteArray earlier = "the earlier file, which must survive\n";

// A sanitizer's runtime writes for its own purposes (probing memory through a pipe) and
// stops the program when such a write fails: there, every write failing tests the runtime.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

QString Executable(const char* env, const QString& fallback) {
    const QByteArray set = qgetenv(env);
    return set.isEmpty() ? fallback : QString::fromLocal8Bit(set);
}

// What the writer tried to say on standard error: when writes fail, standard error fails too,
// but strace's log still holds every write(2, "...") it attempted.
QString AttemptedStandardError(const QString& log) {
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString said;
    static const QRegularExpression line(R"re(write\(2, "(.*)", \d+\))re");
    for (const QByteArray& l : f.readAll().split('\n'))
        if (const auto m = line.match(QString::fromLatin1(l)); m.hasMatch())
            said += m.captured(1);
    return said;
}

struct Outcome {
    int exitCode = -1;
    QString err;
};

Outcome Traced(const QStringList& straceArgs, const QString& program, const QStringList& args,
               const QString& cwd, const QString& runtime) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("ASAN_OPTIONS",
               env.value("ASAN_OPTIONS") + ":detect_leaks=0"); // no LSan under a tracer
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(cwd);
    p.start("strace", straceArgs + QStringList{program} + args);
    if (!p.waitForStarted(10000) || !p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
}

// Which of the main thread's calls to `call` is the writer's first one on its temporary
// file (1 for the first), from a log of a run without faults; 0 when there is none.
int OrdinalOnTemporary(const QString& log, const QString& call) {
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression opened(
        R"re(^(\d+) +open(at)?\(.*"[^"]*/\.(vm-|velmora-run-)[^"]*".* = (\d+)$)re");
    // Every call counts, close(-1) too: strace counts them all.
    const QRegularExpression used("^(\\d+) +" + call + "\\((-?\\d+)");
    QString mainThread, fd;
    int count = 0;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString l = QString::fromLatin1(raw);
        if (mainThread.isEmpty())
            mainThread = l.section(' ', 0, 0);
        if (const auto m = opened.match(l); m.hasMatch() && m.captured(1) == mainThread)
            fd = m.captured(4);
        if (const auto m = used.match(l); m.hasMatch() && m.captured(1) == mainThread) {
            ++count;
            if (m.captured(2) == fd)
                return count;
        }
    }
    return 0;
}

TEST(WriteFaults, EveryWriterFailsLoudlyAndLeavesTheEarlierFileWhole) {
    if (QStandardPaths::findExecutable("strace").isEmpty())
        GTEST_SKIP() << "strace is needed for the fault injection";
    const QString tool =
        Executable("VELMORA_TOOLS_DIR", VELMORA_BINARY_DIR "/tools") + "/velmora-tool";
    const QString probe =
        Executable("VELMORA_PROBE", VELMORA_BINARY_DIR "/tests/velmora-write-probe");
    ASSERT_TRUE(QFile::exists(tool) && QFile::exists(probe));

    for (const Writer& w : writers) {
        for (const Fault& f : faults) {
            if (!w.replaces && (std::string(f.calls) == "close" || f.onlyOnTheTarget))
                continue;
            if (sanitized && std::string(f.calls) == "write" && !f.onlyTheWritersOwn)
                continue; // the writer's own write failing is the next row
            SCOPED_TRACE(std::string(w.what) + ", " + f.what);
            QTemporaryDir dir, runtime, logs;
            ASSERT_TRUE(dir.isValid() && runtime.isValid() && logs.isValid());
            // The inputs, and the earlier file that the write replaces.
            PointCollection points;
            points.append(DataPoint{Real6::of(1), Real6::of(1e-6)});
            ASSERT_FALSE(WriteDataFile(dir.filePath("in.fia").toStdString(), points,
                                       DefaultParameterRecord()));
            QFile in(dir.filePath("in.txt")), target(dir.filePath(w.target));
            ASSERT_TRUE(in.open(QIODevice::WriteOnly) && in.write("1 1e-6\n2 2e-6\n") > 0);
            in.close();
            if (w.replaces) {
                ASSERT_TRUE(target.open(QIODevice::WriteOnly) && target.write(earlier) > 0);
                target.close();
            }
            const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);

            const QString log = logs.filePath("strace.log");
            const QString program = w.probe ? probe : tool;
            QStringList args;
            for (const QString& a : w.args)
                args << (a == "DIR" ? dir.path() : a);
            QString when;
            if (f.onlyTheWritersOwn) {
                const Outcome dry = Traced(
                    {"-f", "-qq", "-o", log, "-e", QString("trace=open,openat,%1").arg(f.calls)},
                    program, args, dir.path(), runtime.path());
                ASSERT_EQ(dry.exitCode, 0) << dry.err.toStdString();
                const int ordinal = OrdinalOnTemporary(log, f.calls);
                ASSERT_GT(ordinal, 0) << "the writer's own " << f.calls << " was not seen";
                when = QString(":when=%1").arg(ordinal);
                if (w.replaces) {
                    ASSERT_TRUE(target.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                                target.write(earlier) > 0);
                    target.close();
                }
            }
            QStringList strace = {
                "-f", "-qq",
                "-s", "4096",
                "-o", log,
                "-e", QString("trace=%1").arg(f.calls),
                "-e", QString("inject=%1:error=%2%3").arg(f.calls, f.error, when)};
            if (f.onlyOnTheTarget)
                strace << "-P" << w.target;
            const Outcome r = Traced(strace, program, args, dir.path(), runtime.path());
            const QString& err = r.err;
            if (err.contains("ptrace"))
                GTEST_SKIP() << "tracing is not allowed here: " << err.toStdString();
            EXPECT_EQ(r.exitCode, 1) << err.toStdString();
            if (f.onlyTheWritersOwn) { // standard error works: the one line is there
                EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
            }
            const QString said = err + AttemptedStandardError(log);
            EXPECT_TRUE(said.contains(w.target)) << said.toStdString();
            EXPECT_TRUE(said.contains(f.reason)) << said.toStdString();
            if (w.notNamed) {
                EXPECT_FALSE(said.contains(w.notNamed)) << said.toStdString();
            }
            if (w.replaces) {
                EXPECT_EQ(ReadWholeFile(dir.filePath(w.target).toStdString()).bytes,
                          std::vector<std::uint8_t>(earlier.begin(), earlier.end()));
            }
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before)
                << "no temporary file is left";
        }
    }
}

} // namespace

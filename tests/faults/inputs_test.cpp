// velmora-tool's inputs that are no regular file: a FIFO, a device or a folder is refused at
// once with a message and exit 1, and an earlier output file stays as it was; standard input
// is read to its end however slowly it comes.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/file_io.h"
#include "datafile/data_file.h"
#include "settings/records.h"

namespace {

// An unset and an empty VELMORA_TOOLS_DIR both fall back to the build's tools folder.
QString Tool() {
    const QByteArray tools = qgetenv("VELMORA_TOOLS_DIR");
    return (tools.isEmpty() ? QString(VELMORA_BINARY_DIR "/tools")
                            : QString::fromLocal8Bit(tools)) +
           "/velmora-tool";
}

// The default -1 means the program never started, and RunTool uses -2 for one it had to kill;
// neither can match an exit code the tests expect.
struct Outcome {
    int exitCode = -1;
    QString err;
};

// Relative names in args resolve against cwd, so tests can pass bare names such as "out.fia".
Outcome RunTool(const QString& program, const QStringList& args, const QString& cwd) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(cwd);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return {};
    // Standard input ends at once, so a program that reads it gets end of file instead of waiting
    // for the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(20000)) { // a FIFO that is waited on would hang here
        // The second wait lets the killed process end before p is destroyed, since a QProcess must
        // not be destroyed while its process runs.
        p.kill();
        p.waitForFinished();
        return {-2, "did not finish"};
    }
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
}

TEST(ToolInputs, AFifoADeviceOrAFolderIsRefusedAndTheEarlierFileKept) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Nothing ever opens the pipe for writing, so a plain blocking open for reading would wait
    // until RunTool gives up and returns -2.
    ASSERT_EQ(::mkfifo(dir.filePath("pipe").toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    const QByteArray earlier = "the earlier run\n";
    struct Case {
        QStringList args;
        QString named, reason;
    } cases[] = {
        {{"create", "out.fia", "--points", "pipe"}, "pipe", "is a pipe (FIFO), not a file"},
        {{"create", "out.fia", "--points", "/dev/zero"}, "/dev/zero", "is a device, not a file"},
        {{"create", "out.fia", "--points", "folder"}, "folder", "is a directory"},
        {{"info", "pipe"}, "pipe", "is a pipe (FIFO), not a file"},
        {{"export", "pipe", "out.txt"}, "pipe", "is a pipe (FIFO), not a file"},
        {{"config", "show", "pipe"}, "pipe", "is a pipe (FIFO), not a file"},
        {{"calibration", "show", "pipe"}, "pipe", "is a pipe (FIFO), not a file"},
        {{"render", "/dev/zero", "out.png"}, "/dev/zero", "is a device, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // Every case starts with all three outputs freshly written, so damage done by one case
        // cannot show up in the next. Each file closes at the end of its loop pass, before the
        // tool runs.
        for (const char* out : {"out.fia", "out.txt", "out.png"}) {
            QFile f(dir.filePath(out));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(earlier) > 0);
        }
        const Outcome o = RunTool(Tool(), c.args, dir.path());
        EXPECT_EQ(o.exitCode, 1) << o.err.toStdString();
        // One newline means a single line of message, with no usage text after it.
        EXPECT_EQ(o.err.count('\n'), 1) << o.err.toStdString();
        EXPECT_TRUE(o.err.contains(c.named + ": ")) << o.err.toStdString();
        EXPECT_TRUE(o.err.contains(c.reason)) << o.err.toStdString();
        for (const char* out : {"out.fia", "out.txt", "out.png"}) {
            QFile f(dir.filePath(out));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), earlier) << out;
        }
    }
}

TEST(ToolInputs, StandardInputIsReadToItsEndHoweverSlowlyItComes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A writer that pauses between its lines, as a script or a serial logger would.
    const QString slow = "(echo '0.5 1e-6'; sleep 0.3; echo '1.0 2e-6'; sleep 0.3; "
                         "echo '1.5 3e-6') | \"$0\" create \"$1\" $2";
    struct Case {
        const char* what;
        QString extra;
    } cases[] = {{"--points -", "--points -"}, {"no --points", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString out = dir.filePath("slow.fia");
        // Without this the second case could pass on the file the first one wrote.
        QFile::remove(out);
        const Outcome o = RunTool("/bin/sh", {"-c", slow, Tool(), out, c.extra}, dir.path());
        // A pipeline's status is that of its last command, so this is the tool's own exit code.
        ASSERT_EQ(o.exitCode, 0) << o.err.toStdString();
        const DataFileLoad load = LoadDataFile(out.toStdString());
        ASSERT_TRUE(load.ok());
        const auto points = load.contents->points.points();
        ASSERT_EQ(points.size(), 3u) << "every line, not only what had come at the start";
        EXPECT_EQ(points[2].time.value(), 1.5);
        // 1.5 is exact in binary but 3e-6 is not, so the expected current goes through Real6 as
        // well instead of being compared as a plain double.
        EXPECT_EQ(points[2].current.value(), Real6::of(3e-6).value());
    }
}

TEST(ToolInputs, ACutOffLevelAbove100IsAUsageError) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PointCollection points;
    points.append(DataPoint{Real6::of(1), Real6::of(1e-6)});
    // WriteDataFile's result tests false on success.
    ASSERT_FALSE(
        WriteDataFile(dir.filePath("run.fia").toStdString(), points, DefaultParameterRecord()));
    const struct {
        const char* level;
        int exitCode;
    } cases[] = {{"100", 0}, {"99.5", 0}, {"100.5", 2}, {"150", 2}, {"1e9", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        const Outcome o = RunTool(Tool(), {"analyse", "run.fia", "--cutoff", c.level}, dir.path());
        EXPECT_EQ(o.exitCode, c.exitCode) << o.err.toStdString();
        if (c.exitCode == 2) {
            EXPECT_TRUE(o.err.contains("--cutoff takes a percentage above zero, at most 100"));
        }
    }
}

} // namespace

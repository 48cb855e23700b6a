// Names with characters beyond ASCII, as a user types them, reach the file system unchanged
// through every writer of velmora-tool, PNG and PDF included.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The cases share one directory and run in table order: create comes first because export, render
// and both print cases read the data file it leaves there. Each case adds its output name to the
// expected list, which is compared with the directory at the end.
TEST(FileNames, EveryToolWriterKeepsANonAsciiNameAsTyped) {
    const QByteArray tools = qgetenv("VELMORA_TOOLS_DIR");
    const QString tool =
        (tools.isEmpty() ? QString(VELMORA_BINARY_DIR "/tools") : QString::fromLocal8Bit(tools)) +
        "/velmora-tool";
    QTemporaryDir dir, runtime;
    ASSERT_TRUE(dir.isValid() && runtime.isValid());
    const QString data = QString::fromUtf8("r\u00e9sultat \u00e9t\u00e9.fia");
    struct Case {
        QStringList args;
        QString written;
    } cases[] = {
        {{"create", data, "--points", "-"}, data},
        {{"export", data, QString::fromUtf8("\u00e9.txt")}, QString::fromUtf8("\u00e9.txt")},
        {{"render", data, QString::fromUtf8("gr\u00e4ph.png")},
         QString::fromUtf8("gr\u00e4ph.png")},
        {{"print", data, QString::fromUtf8("\u00e9l\u00e8ve.pdf")},
         QString::fromUtf8("\u00e9l\u00e8ve.pdf")},
        {{"print", data, QString::fromUtf8("\u00e9tude.pdf"), "--report"},
         QString::fromUtf8("\u00e9tude.pdf")},
        {{"config", "defaults", QString::fromUtf8("r\u00e9glages.ini")},
         QString::fromUtf8("r\u00e9glages.ini")},
    };
    QStringList expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // The runtime directory is a separate temporary one, so whatever is put there cannot turn
        // up in the listing of dir.
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(tool, c.args);
        ASSERT_TRUE(p.waitForStarted(10000));
        // The create case reads these two points through "-", and closing the channel gives it the
        // end of input it needs to finish.
        p.write("1 1e-6\n2 2e-6\n");
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        expected << c.written;
        // QFile reports size 0 for a missing file too, so this catches an absent output as well as
        // an empty one.
        EXPECT_GT(QFile(dir.filePath(c.written)).size(), 0);
    }
    // Both lists get the same sort, as entryList orders names by its own rules. Hidden files are
    // listed so that a leftover dot file also fails the comparison.
    expected.sort();
    QStringList entries = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    entries.sort();
    EXPECT_EQ(entries, expected) << "exactly these names, and nothing in their place";
}

} // namespace

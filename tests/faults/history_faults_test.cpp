// The history file under real faults: strace makes SQLite's writes fail as a full disk does,
// or its syncs as a failing drive does, in the middle of a stream of records; and a writer is
// killed in the middle of its transactions. Each time the writer says so, and the file stays
// whole: PRAGMA integrity_check ok, every record that was reported written is there, none is
// there half, and the audit trail verifies.
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

#include "history/sqlite_database.h"
#include "history/store.h"

namespace {

using namespace history;

QString Probe() {
    const QString set = qEnvironmentVariable("VELMORA_HISTORY_PROBE");
    return set.isEmpty() ? VELMORA_BINARY_DIR "/tests/velmora-history-probe" : set;
}

// The runs the probe said it wrote: the last number it printed.
long Reported(const QByteArray& out) {
    const QList<QByteArray> lines = out.trimmed().split('\n');
    return lines.isEmpty() || lines.last().isEmpty() ? 0 : lines.last().toLong();
}

// The file after the fault, opened without one: sound, verified, with `atLeast` records and
// at most one more (a commit whose sync failed after its log reached the disk is there on the
// next start; the writer, told it failed, hands the same record again, and its key keeps it
// once).
void ExpectWhole(const QString& file, long atLeast) {
    Store store(std::make_unique<SqliteDatabase>(file.toStdString()));
    EXPECT_EQ(static_cast<SqliteDatabase&>(store.db()).IntegrityCheck(), "ok");
    const std::int64_t events = store.EventCount();
    EXPECT_GE(events, atLeast);
    EXPECT_LE(events, atLeast + 1);
    RunQuery all;
    all.limit = -1;
    EXPECT_EQ(static_cast<std::int64_t>(store.Runs(all).size()), events);
    EXPECT_EQ(Verify(store), std::vector<std::string>{});
}

TEST(HistoryFaults, AFailingDiskStopsTheWriterLoudlyAndLeavesTheFileWhole) {
    if (QStandardPaths::findExecutable("strace").isEmpty())
        GTEST_SKIP() << "strace is needed for the fault injection";
    struct Fault {
        const char* what;
        const char* injection; // from the n-th such call on, every one fails
        const char* said;      // SQLite's words
    };
    const Fault faults[] = {
        {"full disk", "inject=pwrite64:error=ENOSPC:when=15+", "database or disk is full"},
        {"I/O error on write", "inject=pwrite64:error=EIO:when=25+", "disk I/O error"},
        {"sync fails", "inject=fsync,fdatasync:error=EIO:when=4+", "disk I/O error"},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.what);
        QTemporaryDir dir;
        const QString file = dir.filePath("velmora-history.sqlite");
        QProcess before;
        before.start(Probe(), {"append", file, "20"});
        ASSERT_TRUE(before.waitForFinished(60000));
        ASSERT_EQ(before.exitCode(), 0) << before.readAllStandardError().toStdString();

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
        p.setProcessEnvironment(env);
        p.start("strace", {"-f", "-qq", "-o", "/dev/null", "-e", f.injection, Probe(), "append",
                           file, "200"});
        ASSERT_TRUE(p.waitForFinished(120000));
        const QByteArray err = p.readAllStandardError();
        EXPECT_EQ(p.exitCode(), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(file.toUtf8() + ": ")) << err.toStdString();
        EXPECT_TRUE(err.contains(f.said)) << err.toStdString();
        const long written = Reported(p.readAllStandardOutput());
        EXPECT_LT(written, 200) << "the fault came too late to be seen";
        ExpectWhole(file, 20 + written);
    }
}

TEST(HistoryFaults, AKillInTheMiddleOfATransactionLeavesTheFileWhole) {
    QTemporaryDir dir;
    const QString file = dir.filePath("velmora-history.sqlite");
    long total = 0;
    // Killed after more and more records, at moments that fall anywhere in a transaction.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        QProcess p;
        p.start(Probe(), {"append", file, "0"});
        ASSERT_TRUE(p.waitForStarted());
        QByteArray out;
        while (Reported(out) < 5 + 7 * round && p.waitForReadyRead(30000))
            out += p.readAllStandardOutput();
        std::this_thread::sleep_for(std::chrono::microseconds(300 * round + 50));
        p.kill();
        ASSERT_TRUE(p.waitForFinished(10000));
        out += p.readAllStandardOutput();
        total += Reported(out);
        ExpectWhole(file, total);
        // What the kill left committed (at most the one in flight) counts from here on.
        total = Store(std::make_unique<SqliteDatabase>(file.toStdString())).EventCount();
    }
}

} // namespace

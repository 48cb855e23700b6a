// The history's writer thread on a real SQLite file: records handed over land in order, the
// count of waiting records falls to zero, and a store that cannot be written is said once
// and tried again until it can, with nothing lost meanwhile.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "history/history_writer.h"
#include "history/sqlite_database.h"
#include "history_fixtures.h"
#include "support/temp_dir.h"

namespace {

using namespace history;
using namespace std::chrono_literals;

WriterOptions Options(const std::string& local, std::chrono::milliseconds retry = 5000ms) {
    WriterOptions options;
    options.localPath = local;
    options.retry = retry;
    return options;
}

TEST(HistoryWriter, RecordsLandInTheOrderTheyWereHandedOver) {
    TempDir dir;
    std::vector<std::string> keys;
    {
        HistoryWriter writer(Options(LocalHistoryPath(dir.path())));
        for (int n = 0; n < 200; ++n) {
            RunEntry run = SampleRun(n);
            run.id.clear(); // made by the writer, where the record is made
            run.operatorName.clear();
            keys.push_back(writer.Record(run, "run saved"));
        }
        ASSERT_TRUE(writer.WaitUntilWritten(30s));
        EXPECT_EQ(writer.Waiting(), 0);
        EXPECT_EQ(writer.Problem(), std::nullopt);
    }
    Store store(std::make_unique<SqliteDatabase>(dir.file("velmora-history.sqlite")));
    const std::vector<Event> events = store.Events();
    ASSERT_EQ(events.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(events[i].subject, keys[i]);
    EXPECT_EQ(events[0].operatorName, LoginName());
    EXPECT_EQ(store.LoadRun(keys[7])->operatorName, LoginName());
    EXPECT_TRUE(Verify(store).empty());
}

TEST(HistoryWriter, AStoreThatCannotBeWrittenIsSaidOnceAndTriedAgain) {
    TempDir dir;
    const std::string folder = dir.file("not yet");
    HistoryWriter writer(Options(LocalHistoryPath(folder), 50ms));
    writer.Record(SampleRun(1), "run saved");
    writer.Record(SampleRun(2), "run saved");
    EXPECT_FALSE(writer.WaitUntilWritten(300ms));
    EXPECT_EQ(writer.Waiting(), 2);
    const std::optional<std::string> problem = writer.Problem();
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find(folder + "/velmora-history.sqlite"), std::string::npos) << *problem;
    EXPECT_EQ(writer.Problem(), std::nullopt); // said once
    std::filesystem::create_directory(folder);
    ASSERT_TRUE(writer.WaitUntilWritten(10s));
    EXPECT_EQ(writer.Waiting(), 0);
    Store store(std::make_unique<SqliteDatabase>(LocalHistoryPath(folder)));
    EXPECT_EQ(store.EventCount(), 2);
}

// Another program holds the file's write lock (a long transaction, a backup): handing records
// over goes on regardless, they wait, and they are written once the lock is let go.
TEST(HistoryWriter, HandingOverNeverWaitsForAStoreThatAnotherProgramHolds) {
    TempDir dir;
    const std::string file = LocalHistoryPath(dir.path());
    { Store made(std::make_unique<SqliteDatabase>(file)); }
    SqliteDatabase other(file);
    other.BeginWrite();
    HistoryWriter writer(Options(file, 50ms));
    for (int n = 0; n < 50; ++n)
        writer.Record(SampleRun(n), "run saved");
    // Every Record returned while the lock was held: all 50 wait.
    EXPECT_EQ(writer.Waiting(), 50);
    EXPECT_FALSE(writer.WaitUntilWritten(300ms));
    other.Rollback();
    ASSERT_TRUE(writer.WaitUntilWritten(30s)) << writer.Problem().value_or("");
    EXPECT_EQ(Store(std::make_unique<SqliteDatabase>(file)).EventCount(), 50);
}

} // namespace

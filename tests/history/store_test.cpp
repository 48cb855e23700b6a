// The local history store on a real SQLite file: records and their events back as they
// went in, the searches, the schema brought from every earlier version with its data, and
// the audit trail catching a record changed, removed or added behind its back.
#include <gtest/gtest.h>

#include <algorithm>

#include "history/sqlite_database.h"
#include "history/store.h"
#include "history_fixtures.h"
#include "migration_fixture.h"
#include "support/temp_dir.h"

namespace {

using namespace history;

std::unique_ptr<Store> OpenStore(const std::string& path) {
    return std::make_unique<Store>(std::make_unique<SqliteDatabase>(path));
}

Recorded Saved(RunEntry run, const std::string& action = "run saved") {
    Entry entry = std::move(run);
    Event event = EventFor(entry, action);
    return {std::move(entry), std::move(event)};
}

RunQuery Query(std::string sample, std::string since = {}, std::string until = {},
               std::string method = {}, std::string text = {}, std::int64_t limit = 50,
               std::int64_t offset = 0) {
    return {std::move(sample),
            std::move(since),
            std::move(until),
            std::move(method),
            std::move(text),
            limit,
            offset};
}

FileEntry Printout(const std::string& runId) {
    return {NewKey(),  "pdf",           "2027-01-03T11:00:00.000Z",
            "chemist", "bench-3",       "/data/FIA report.pdf",
            runId,     R"({"pages":2})"};
}

TEST(HistoryStore, RecordsComeBackAsTheyWentInWithTheirChainedEvents) {
    TempDir dir;
    auto store = OpenStore(dir.file("velmora-history.sqlite"));
    const RunEntry run = SampleRun(3);
    const FileEntry pdf = Printout(run.id);
    Entry pdfEntry = pdf;
    EXPECT_EQ(store->Append({Saved(run), {pdfEntry, EventFor(pdfEntry, "printed")}}), 2u);

    EXPECT_EQ(store->LoadRun(run.id), run);
    EXPECT_EQ(store->LoadFile(pdf.id), pdf);
    const std::vector<Event> events = store->Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].seq, 1);
    EXPECT_EQ(events[0].previous, firstPrevious);
    EXPECT_EQ(events[1].previous, events[0].hash);
    EXPECT_EQ(events[0].recordHash, RecordHash(run));
    EXPECT_EQ(events[1].action, "printed");
    EXPECT_EQ(store->Files(run.id), std::vector<FileEntry>{pdf});
    EXPECT_TRUE(Verify(*store).empty());

    // A record handed over again (its answer lost) is kept once.
    const Recorded again{Entry(run), events[0]};
    EXPECT_EQ(store->Append({again}), 0u);
    EXPECT_EQ(store->EventCount(), 2);
}

TEST(HistoryStore, ReopenedFileKeepsEverythingAndAFailedAppendAddsNothing) {
    TempDir dir;
    const RunEntry run = SampleRun(1);
    {
        auto store = OpenStore(dir.file("h.sqlite"));
        store->Append({Saved(run)});
        // The second record's key is the first's: the whole transaction goes back.
        RunEntry clash = SampleRun(2);
        clash.id = run.id;
        EXPECT_THROW(store->Append({Saved(SampleRun(5)), Saved(clash)}), DatabaseError);
    }
    auto store = OpenStore(dir.file("h.sqlite"));
    EXPECT_EQ(store->EventCount(), 1);
    EXPECT_EQ(store->Runs({}).size(), 1u);
    EXPECT_EQ(store->LoadRun(run.id), run);
    EXPECT_TRUE(Verify(*store).empty());
}

TEST(HistoryStore, SearchesBySampleDateMethodAndTextNewestFirst) {
    TempDir dir;
    auto store = OpenStore(dir.file("h.sqlite"));
    std::vector<Recorded> records;
    for (int n = 0; n < 30; ++n) {
        RunEntry run = SampleRun(n);
        run.savedAt =
            "2027-01-" + std::string(n < 9 ? "0" : "") + std::to_string(n + 1) + "T08:00:00.000Z";
        records.push_back(Saved(run));
    }
    store->Append(records);

    const std::vector<RunSummary> all = store->Runs({});
    ASSERT_EQ(all.size(), 30u);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(),
                               [](const auto& a, const auto& b) { return a.savedAt > b.savedAt; }));
    EXPECT_EQ(all[0].path, "/data/bench/run29.fia");
    EXPECT_EQ(all[0].samples, 6);

    struct Case {
        const char* what;
        RunQuery query;
        std::vector<int> runs; // newest first
    };
    const Case cases[] = {
        {"sample name in any case", Query("river 3"), {24, 17, 10, 3}},
        {"sample and since", Query("RIVER 3", "2027-01-12"), {24, 17}},
        {"a date range, until the whole day", Query("", "2027-01-05", "2027-01-06"), {5, 4}},
        {"method", Query("", "2027-01-25", "", "nitrite"), {29, 27, 25}},
        {"text in the path, % literally", Query("", "", "", "", "RUN2%"), {}},
        {"text in the path",
         Query("", "", "", "", "run2"),
         {29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 2}},
        {"a page", Query("", "", "", "", "", 2, 1), {28, 27}},
    };
    for (const Case& c : cases) {
        std::vector<int> got;
        for (const RunSummary& s : store->Runs(c.query))
            got.push_back(std::stoi(s.path.substr(s.path.rfind("run") + 3)));
        EXPECT_EQ(got, c.runs) << c.what;
    }

    std::string why;
    const std::string id = all[3].id;
    EXPECT_EQ(store->FindRun(id, why), id);
    EXPECT_EQ(store->FindRun(id.substr(0, 8), why), id);
    EXPECT_EQ(store->FindRun("/data/bench/run7.fia", why),
              store->Runs(Query("", "", "", "", "run7"))[0].id);
    EXPECT_EQ(store->FindRun("/data/none.fia", why), "");
    EXPECT_EQ(why, "no run '/data/none.fia' in the history");
}

// The audit trail: each way a record may be tampered with, said by Verify.
TEST(HistoryStore, VerifyNamesEveryChangedRemovedOrUnrecordedRecord) {
    struct Case {
        const char* what;
        const char* sql; // $1: the second run's key
        const char* said;
    };
    const Case cases[] = {
        {"a result changed",
         "UPDATE results SET concentration = 0.75 WHERE run_id = $1 AND "
         "position = 4",
         "event 2 (run saved, /data/bench/run2.fia, 2027-01-03T10:12:00.000Z): its record $1 "
         "was changed"},
        {"a run's operator changed", "UPDATE runs SET operator = 'someone' WHERE id = $1",
         "its record $1 was changed"},
        {"a sample row removed", "DELETE FROM samples WHERE run_id = $1 AND position = 5",
         "its record $1 was changed"},
        {"a run removed with its rows",
         "DELETE FROM samples WHERE run_id = $1; DELETE FROM results WHERE run_id = $1; DELETE "
         "FROM runs WHERE id = $1",
         "its record $1 was removed"},
        {"a run and its event removed",
         "DELETE FROM samples WHERE run_id = $1; DELETE FROM results WHERE run_id = $1; DELETE "
         "FROM runs WHERE id = $1; DELETE FROM events WHERE subject = $1",
         "event 2 was removed"},
        {"an event's time changed", "UPDATE events SET at = '2026-12-31' WHERE subject = $1",
         "event 2 (run saved, /data/bench/run2.fia, 2026-12-31) was changed"},
        {"an event's hash replaced: the next one no longer chains to it",
         "UPDATE events SET hash = 'f00d' WHERE subject = $1",
         "event 3 (run saved, /data/bench/run3.fia, 2027-01-01T10:13:00.000Z): the event "
         "before it was changed"},
        {"a run added outside",
         "INSERT INTO runs (id, recorded_at, operator, path, sha256, instrument, parameters, "
         "quantification, curve) VALUES ('x', '', '', '/forged.fia', '', '', '', '', '')",
         "run x (/forged.fia) has no audit event: it was added outside the history"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        auto store = OpenStore(dir.file("h.sqlite"));
        std::vector<Recorded> records;
        for (int n = 1; n <= 3; ++n)
            records.push_back(Saved(SampleRun(n)));
        const std::string id = IdOf(records[1].entry);
        store->Append(records);
        ASSERT_TRUE(Verify(*store).empty());
        std::string sql = c.sql, said = c.said;
        for (std::string* s : {&sql, &said})
            for (std::size_t at; (at = s->find("$1")) != std::string::npos;)
                s->replace(at, 2, "'" + id + "'");
        said.erase(std::remove(said.begin(), said.end(), '\''), said.end());
        store->db().Script(sql);
        const std::vector<std::string> problems = Verify(*store);
        std::string all;
        for (const std::string& p : problems)
            all += p + "\n";
        EXPECT_NE(all.find(said), std::string::npos) << c.what << ": " << all;
    }
}

} // namespace

namespace {

TEST(HistoryStore, EveryEarlierSchemaVersionIsBroughtToTheCurrentOneWithItsData) {
    using namespace history;
    // From nothing: a new file.
    {
        TempDir dir;
        Store store(std::make_unique<SqliteDatabase>(dir.file("h.sqlite")));
        EXPECT_EQ(SchemaVersion(store.db()), CurrentSchemaVersion());
        EXPECT_TRUE(Verify(store).empty());
    }
    // From version 1, with its runs, rows, printout and events.
    TempDir dir;
    RunEntry run;
    {
        SqliteDatabase db(dir.file("h.sqlite"));
        run = WriteVersionOneStore(db);
    }
    Store store(std::make_unique<SqliteDatabase>(dir.file("h.sqlite")));
    ExpectMigratedVersionOne(store, run);
    store.Append({Saved(SampleRun(4))});
    EXPECT_TRUE(Verify(store).empty());
    // A store of a newer program is left alone.
    store.db().Exec("UPDATE schema_version SET version = 99");
    EXPECT_THROW(Store(std::make_unique<SqliteDatabase>(dir.file("h.sqlite"))), DatabaseError);
}

} // namespace

// The history on a real PostgreSQL server that the test starts (private_postgres.h): the
// schema migrated there from every earlier version, two programs writing 1000 runs each at
// once, the server stopped in the middle of a stream of records and started again, and
// velmora-tool history verify --server catching a changed and a deleted record.
#include <QProcess>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>

#include "history/history_writer.h"
#include "history/postgres_database.h"
#include "history/sqlite_database.h"
#include "history_fixtures.h"
#include "migration_fixture.h"
#include "private_postgres.h"
#include "programs.h"
#include "support/temp_dir.h"

namespace {

using namespace history;
using namespace std::chrono_literals;

#define START_SERVER(server)                                                                       \
    PrivatePostgres server;                                                                        \
    ASSERT_EQ(server.problem(), "")

std::unique_ptr<Store> ServerStore(const std::string& connection) {
    return std::make_unique<Store>(std::make_unique<PostgresDatabase>(connection));
}

RunQuery All() {
    RunQuery q;
    q.limit = -1;
    return q;
}

// The number in a run's path (/data/TAG/runN.fia), for the order the runs were written in.
int RunNumber(const std::string& path) {
    return std::stoi(path.substr(path.rfind("run") + 3));
}

TEST(HistoryServer, EveryEarlierSchemaVersionIsBroughtToTheCurrentOneThere) {
    START_SERVER(server);
    {
        Store fresh(std::make_unique<PostgresDatabase>(server.connection()));
        EXPECT_EQ(SchemaVersion(fresh.db()), CurrentSchemaVersion());
        fresh.db().Script("CREATE DATABASE old");
    }
    const std::string old = server.connection() + " dbname=old";
    RunEntry run;
    {
        PostgresDatabase db(old);
        run = WriteVersionOneStore(db);
    }
    Store store(std::make_unique<PostgresDatabase>(old));
    ExpectMigratedVersionOne(store, run);
}

TEST(HistoryServer, TwoProgramsWritingAThousandRunsEachAtOnceLoseAndDoubleNone) {
    START_SERVER(server);
    TempDir dir;
    // The schema made first, as the laboratory's first program makes it.
    ServerStore(server.connection());
    QProcess programs[2];
    for (int i = 0; i < 2; ++i) {
        programs[i].setProcessChannelMode(QProcess::ForwardedErrorChannel);
        programs[i].start(HistoryProbe(),
                          {"write", QString::fromStdString(dir.file("local" + std::to_string(i))),
                           QString::fromStdString(server.connection()), "1000",
                           "bench" + QString::number(i)});
    }
    for (QProcess& p : programs) {
        ASSERT_TRUE(p.waitForFinished(240000));
        EXPECT_EQ(p.exitCode(), 0);
    }
    auto store = ServerStore(server.connection());
    const std::vector<RunSummary> runs = store->Runs(All());
    ASSERT_EQ(runs.size(), 2000u);
    std::set<std::string> keys;
    std::map<std::string, std::set<int>> numbers; // per program
    for (const RunSummary& r : runs) {
        keys.insert(r.id);
        numbers[r.path.substr(0, r.path.rfind('/'))].insert(RunNumber(r.path));
    }
    EXPECT_EQ(keys.size(), 2000u);
    ASSERT_EQ(numbers.size(), 2u);
    for (const auto& [program, seen] : numbers)
        EXPECT_EQ(seen.size(), 1000u) << program;
    // Each program's runs in the order it wrote them, interleaved with the other's.
    std::map<std::string, int> last;
    std::string before;
    int turns = 0; // from one program's records to the other's: they did write at once
    for (const Event& e : store->Events()) {
        const std::string program = e.path.substr(0, e.path.rfind('/'));
        turns += !before.empty() && program != before;
        before = program;
        const int n = RunNumber(e.path);
        EXPECT_EQ(n, last.count(program) ? last[program] + 1 : 0) << program;
        last[program] = n;
    }
    EXPECT_GT(turns, 2);
    EXPECT_EQ(Verify(*store), std::vector<std::string>{});
    for (int i = 0; i < 2; ++i) {
        Store local(std::make_unique<SqliteDatabase>(dir.file("local" + std::to_string(i))));
        EXPECT_EQ(local.OutboxCount(), 0);
        EXPECT_EQ(local.EventCount(), 1000);
    }
}

TEST(HistoryServer, RecordsWaitWhileTheServerIsDownAndArriveOnceInOrder) {
    START_SERVER(server);
    TempDir dir;
    WriterOptions options;
    options.localPath = dir.file("velmora-history.sqlite");
    options.server = server.connection();
    options.retry = 200ms;
    options.connectTimeoutSeconds = 2;
    HistoryWriter writer(options);
    const auto record = [&](int from, int to) {
        for (int n = from; n < to; ++n) {
            RunEntry run = SampleRun(n);
            run.id.clear();
            run.recordedAt.clear();
            writer.Record(run, "run saved");
        }
    };
    record(0, 300);
    // Stopped as a power cut would, while the records are on their way.
    for (int i = 0; i < 500; ++i) {
        try {
            if (ServerStore(server.connection())->EventCount() >= 30)
                break;
        } catch (const DatabaseError&) {
        }
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(server.Stop("immediate"));
    record(300, 600);
    EXPECT_FALSE(writer.WaitUntilWritten(1500ms));
    EXPECT_GT(writer.Waiting(), 0);
    const std::optional<std::string> problem = writer.Problem();
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("cannot be reached"), std::string::npos) << *problem;
    EXPECT_EQ(writer.Problem(), std::nullopt); // said once, however often it is tried

    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(writer.WaitUntilWritten(120s)) << writer.Waiting() << " wait";
    EXPECT_EQ(writer.Waiting(), 0);
    auto store = ServerStore(server.connection());
    const std::vector<Event> events = store->Events();
    ASSERT_EQ(events.size(), 600u);
    for (std::size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(RunNumber(events[i].path), static_cast<int>(i));
    EXPECT_EQ(store->Runs(All()).size(), 600u);
    EXPECT_EQ(Verify(*store), std::vector<std::string>{});
}

TEST(HistoryServer, WhatAnEarlierSessionLeftWaitingIsSentAtTheNextStart) {
    START_SERVER(server);
    TempDir dir;
    WriterOptions options;
    options.localPath = dir.file("velmora-history.sqlite");
    options.server = "host=" + dir.path() + " dbname=postgres"; // nobody listens there
    options.retry = 100ms;
    std::vector<std::string> keys;
    {
        HistoryWriter writer(options);
        for (int n = 0; n < 5; ++n)
            keys.push_back(writer.Record(SampleRun(n), "run saved"));
        EXPECT_FALSE(writer.WaitUntilWritten(500ms));
        EXPECT_EQ(writer.Waiting(), 5);
    }
    options.server = server.connection();
    HistoryWriter writer(options); // the program started again, with the server named
    ASSERT_TRUE(writer.WaitUntilWritten(60s)) << writer.Problem().value_or("");
    EXPECT_EQ(writer.Waiting(), 0);
    std::vector<std::string> arrived;
    for (const Event& e : ServerStore(server.connection())->Events())
        arrived.push_back(e.subject);
    EXPECT_EQ(arrived, keys);
}

TEST(HistoryServer, ToolVerifiesTheServerAndCatchesAChangedAndADeletedRecord) {
    START_SERVER(server);
    TempDir dir;
    {
        auto store = ServerStore(server.connection());
        std::vector<Recorded> records;
        for (int n = 0; n < 5; ++n) {
            Entry e = SampleRun(n);
            Event ev = EventFor(e, "run saved");
            records.push_back({std::move(e), std::move(ev)});
        }
        store->Append(records);
    }
    const std::string ini = "[history]\nserver=" + server.connection() + "\n";
    dir.write("velmora.ini", std::vector<std::uint8_t>(ini.begin(), ini.end()));
    const auto verify = [&] {
        QProcess p;
        p.setWorkingDirectory(QString::fromStdString(dir.path()));
        p.start(VelmoraTool(), {"history", "verify", "--server"});
        EXPECT_TRUE(p.waitForFinished(60000));
        return std::make_pair(p.exitCode(), p.readAllStandardOutput().toStdString());
    };
    auto [code, out] = verify();
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("5 events, every record as it was recorded"), std::string::npos) << out;
    {
        PostgresDatabase db(server.connection());
        db.Exec("UPDATE results SET response = 2e-8 WHERE run_id = (SELECT id FROM runs WHERE "
                "path = '/data/bench/run1.fia') AND position = 0");
        db.Script("DELETE FROM samples WHERE run_id IN (SELECT id FROM runs WHERE path = "
                  "'/data/bench/run3.fia'); DELETE FROM results WHERE run_id IN (SELECT id FROM "
                  "runs WHERE path = '/data/bench/run3.fia'); DELETE FROM runs WHERE path = "
                  "'/data/bench/run3.fia'");
    }
    std::tie(code, out) = verify();
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("event 2 (run saved, /data/bench/run1.fia"), std::string::npos) << out;
    EXPECT_NE(out.find("was changed"), std::string::npos) << out;
    EXPECT_NE(out.find("event 4 (run saved, /data/bench/run3.fia"), std::string::npos) << out;
    EXPECT_NE(out.find("was removed"), std::string::npos) << out;
}

// The audit trail's own guard: a bench's user may read and add, nothing more; its password
// comes from the password file alone.
TEST(HistoryServer, ABenchThatMayOnlyReadAndAddWritesItsRecordsAndChangesNone) {
    START_SERVER(server);
    {
        auto admin = ServerStore(server.connection());
        admin->db().Script("CREATE ROLE bench3 LOGIN PASSWORD 'b3-secret'; GRANT SELECT, INSERT "
                           "ON ALL TABLES IN SCHEMA public TO bench3");
    }
    server.AddPassword("bench3", "b3-secret");
    const std::string bench = server.connection() + " user=bench3";
    TempDir dir;
    {
        WriterOptions options;
        options.localPath = dir.file("velmora-history.sqlite");
        options.server = bench;
        HistoryWriter writer(options);
        for (int n = 0; n < 10; ++n)
            writer.Record(SampleRun(n), "run saved");
        ASSERT_TRUE(writer.WaitUntilWritten(60s)) << writer.Problem().value_or("");
    }
    auto store = ServerStore(bench);
    EXPECT_EQ(store->EventCount(), 10);
    EXPECT_EQ(Verify(*store), std::vector<std::string>{});
    EXPECT_THROW(store->db().Exec("UPDATE runs SET operator = 'someone'"), DatabaseError);
    EXPECT_THROW(store->db().Exec("DELETE FROM events"), DatabaseError);
    // Without the password file there is no way in.
    const std::string file = getenv("PGPASSFILE");
    ::unsetenv("PGPASSFILE");
    try {
        PostgresDatabase refused(bench, 5);
        ADD_FAILURE() << "connected without a password";
    } catch (const DatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("password"), std::string::npos) << e.what();
    }
    ::setenv("PGPASSFILE", file.c_str(), 1);
}

// A server that takes only TLS gets it without a word in the connection string; a string that
// refuses TLS is refused by it, and said so.
TEST(HistoryServer, TlsIsUsedAsTheServerAsks) {
    PrivatePostgres server(/*tls=*/true);
    ASSERT_EQ(server.problem(), "");
    PostgresDatabase db(server.tcpConnection());
    const std::vector<Row> ssl =
        db.Query("SELECT ssl, version FROM pg_stat_ssl WHERE pid = pg_backend_pid()");
    ASSERT_EQ(ssl.size(), 1u);
    EXPECT_EQ(AsText(ssl[0][0]), "t");
    EXPECT_EQ(AsText(ssl[0][1]).substr(0, 3), "TLS");
    Store store(std::make_unique<PostgresDatabase>(server.tcpConnection()));
    Entry run = SampleRun(1);
    Event event = EventFor(run, "run saved");
    store.Append({{run, event}});
    EXPECT_EQ(store.EventCount(), 1);
    try {
        PostgresDatabase plain(server.tcpConnection() + " sslmode=disable", 5);
        ADD_FAILURE() << "connected without TLS";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.unreachable());
        EXPECT_NE(std::string(e.what()).find("no encryption"), std::string::npos) << e.what();
    }
}

TEST(HistoryServer, APasswordInTheConnectionStringIsRefused) {
    EXPECT_EQ(ConnectionStringProblem("host=db.lab dbname=velmora user=bench3"), "");
    EXPECT_NE(ConnectionStringProblem("host=db.lab password=secret").find("~/.pgpass"),
              std::string::npos);
    EXPECT_NE(ConnectionStringProblem("postgresql://bench3:secret@db.lab/velmora")
                  .find("holds a password"),
              std::string::npos);
    EXPECT_NE(ConnectionStringProblem("host='db").find("not a connection string"),
              std::string::npos);
    // libpq quotes a URI it cannot read whole, password and all: the problem never repeats it.
    for (const char* unreadable : {"postgresql://bench3:s3cret@[db.lab/velmora",
                                   "postgresql://bench3:s3cret@db.lab/velmora?ssl"}) {
        const std::string problem = ConnectionStringProblem(unreadable);
        EXPECT_NE(problem.find("not a connection string"), std::string::npos) << problem;
        EXPECT_EQ(problem.find("s3cret"), std::string::npos) << problem;
    }
}

} // namespace

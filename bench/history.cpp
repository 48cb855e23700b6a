// The run history with 10 000 runs of 20 injections each (200 000 results) stored: what the
// History window's first page (50 runs newest first) and a search by sample name cost, on
// the local SQLite file and on a PostgreSQL server of our own (initdb in a temporary folder,
// as the history's tests start it; skipped when no server is installed). Target: 50 ms each.
//
// Sample names as a laboratory has them: the same standards and blank in every run, the
// samples' names spread so that one name is in ten runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "history/postgres_database.h"
#include "history/private_postgres.h"
#include "history/sqlite_database.h"
#include "history/store.h"
#include "support/temp_dir.h"

namespace {

using namespace history;

constexpr int runCount = 10000;
constexpr int injections = 20;

RunEntry BenchRun(int n) {
    RunEntry run;
    run.id = NewKey();
    run.recordedAt = UtcText(1767225600 + 600LL * n, n % 1000); // every 10 min from 2026
    run.savedAt = run.recordedAt;
    run.operatorName = n % 3 ? "mkrause" : "jlee";
    run.host = "bench-" + std::to_string(n % 4);
    run.path = "/home/lab/Velmora/run" + std::to_string(n) + ".fia";
    run.sha256 = std::string(64, 'c');
    run.instrument = "usb-potentiostat";
    run.method = n % 2 ? "Nitrite" : "Ascorbic acid";
    run.unit = "mg/L";
    run.parameters = R"({"nameText":"Nitrite","period":0.1,"potentialText":"650 mV"})";
    run.quantification = R"({"model":"linear","response":"height"})";
    run.curve = R"({"coefficients":[1.2e-10,2.5e-8],"r2":0.9993})";
    run.accepted = true;
    for (int i = 0; i < injections; ++i) {
        SampleEntry s;
        if (i < 5) {
            s = {"S" + std::to_string(i + 1), "standard", 0.5 * (i + 1), false};
        } else if (i < 7) {
            s = {"Blank", "blank", 0.0, false};
        } else {
            // 7000 solutions, seven in each run (replicated), each in ten runs.
            s = {"River " + std::to_string((n * 7 + (i - 7) / 2) % 7000), "sample", std::nullopt,
                 false};
        }
        run.samples.push_back(s);
        run.results.push_back({s.name, 2.5e-8 * (i + 1) + 1e-12 * n,
                               i >= 7 ? std::optional<double>(0.01 * (n % 97)) : std::nullopt, ""});
    }
    return run;
}

void Fill(Store& store) {
    std::vector<Recorded> piece;
    for (int n = 0; n < runCount; ++n) {
        Entry e = BenchRun(n);
        Event ev = EventFor(e, "run saved");
        piece.push_back({std::move(e), std::move(ev)});
        if (piece.size() == 500) {
            store.Append(piece);
            piece.clear();
        }
    }
}

void FirstPage(benchmark::State& state, Store* store) {
    RunQuery q;
    for (auto _ : state) {
        const std::vector<RunSummary> page = store->Runs(q);
        if (page.size() != 50)
            state.SkipWithError("not a full page");
        benchmark::DoNotOptimize(page.data());
    }
}

void SearchSample(benchmark::State& state, Store* store, const char* name, std::size_t expect) {
    RunQuery q;
    q.sample = name;
    for (auto _ : state) {
        const std::vector<RunSummary> found = store->Runs(q);
        if (found.size() != expect)
            state.SkipWithError(("found " + std::to_string(found.size())).c_str());
        benchmark::DoNotOptimize(found.data());
    }
}

void Register(const std::string& where, Store* store) {
    benchmark::RegisterBenchmark((where + "/first_page").c_str(), FirstPage, store)
        ->Unit(benchmark::kMillisecond);
    // "River 123" (asked in another case): in ten runs.
    benchmark::RegisterBenchmark((where + "/search_sample").c_str(), SearchSample, store,
                                 "river 123", std::size_t{10})
        ->Unit(benchmark::kMillisecond);
    // "Blank" is in every run: the first page of 50 of 10 000 matches.
    benchmark::RegisterBenchmark((where + "/search_sample_in_every_run").c_str(), SearchSample,
                                 store, "Blank", std::size_t{50})
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TempDir dir;
    auto sqlite = std::make_unique<Store>(
        std::make_unique<SqliteDatabase>(dir.file("velmora-history.sqlite")));
    Fill(*sqlite);
    Register("sqlite", sqlite.get());

    PrivatePostgres server;
    std::unique_ptr<Store> postgres;
    if (server.problem().empty()) {
        postgres = std::make_unique<Store>(std::make_unique<PostgresDatabase>(server.connection()));
        Fill(*postgres);
        postgres->db().Script("ANALYZE"); // as autovacuum does soon after such a load
        Register("postgres", postgres.get());
    } else {
        std::fprintf(stderr, "bench_history: no PostgreSQL figures: %s\n",
                     server.problem().c_str());
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

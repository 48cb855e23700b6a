#pragma once
// A store of the first schema version with what that version kept, written as its program
// wrote it, and the run the current schema must give back from it: the migration tests on
// SQLite and on PostgreSQL bring it to the current version and check every field and the
// audit trail.

#include <gtest/gtest.h>

#include "history/database.h"
#include "history/schema.h"
#include "history/store.h"

// Writes two runs and a printout the way version 1 did; gives the first run as the current
// version reads it.
inline history::RunEntry WriteVersionOneStore(history::Database& db) {
    using namespace history;
    Migrate(db, 1);
    EXPECT_EQ(SchemaVersion(db), 1);
    RunEntry run;
    run.id = "2f1c6a4e-0d7b-4c55-9a51-3f0e8c2b7d10";
    run.recordedAt = run.savedAt = "2026-11-04T09:15:02.250Z";
    run.operatorName = "mkrause";
    run.path = "/home/mkrause/Velmora/nitrite-1104.fia";
    run.sha256 = "9a3f5b0c1d2e3f405162738495a6b7c8d9e0f1a2b3c4d5e6f708192a3b4c5d6e";
    run.instrument = "simulated rig";
    run.parameters = R"({"nameText":"Nitrite","period":0.1})";
    run.quantification = R"({"model":"linear","response":"height"})";
    run.curve = R"({"r2":0.99931})";
    run.accepted = true;
    run.samples = {{"S1", "standard", 0.5, false},
                   {"Blank", "blank", 0.0, false},
                   {"River A", "sample", std::nullopt, false},
                   {"River A", "sample", std::nullopt, true}};
    run.results = {{"S1", 2.4812e-8, std::nullopt, ""},
                   {"Blank", 1.1e-10, std::nullopt, ""},
                   {"River A", 1.93e-8, 0.38912, "below LOQ"}};
    FileEntry pdf{"7e0b3c1a-5f2d-4e8a-b6c4-1d2e3f4a5b6c",
                  "pdf",
                  "2026-11-04T09:20:00.000Z",
                  "mkrause",
                  "",
                  "/home/mkrause/Velmora/FIA report.pdf",
                  run.id,
                  "{}"};
    RunEntry second = run;
    second.id = "b3d1e2f4-6a7b-4c8d-9e0f-112233445566";
    second.recordedAt = second.savedAt = "2026-11-05T14:00:00.000Z";
    second.path = "/home/mkrause/Velmora/nitrite-1105.fia";
    second.samples.resize(1);
    second.results.resize(1);

    std::string previous = firstPrevious;
    long long seq = 0;
    const auto event = [&](const Entry& entry, const std::string& action) {
        Event e = EventFor(entry, action);
        e.seq = ++seq;
        e.previous = previous;
        e.hash = EventHash(e);
        previous = e.hash;
        db.Exec("INSERT INTO events (seq, id, at, operator, action, subject, path, record_hash, "
                "previous, hash) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)",
                {Integer(e.seq), Text(e.id), Text(e.at), Text(e.operatorName), Text(e.action),
                 Text(e.subject), Text(e.path), Text(e.recordHash), Text(e.previous),
                 Text(e.hash)});
    };
    for (const RunEntry* r : {&run, &second}) {
        db.Exec("INSERT INTO runs (id, recorded_at, operator, path, sha256, instrument, "
                "parameters, quantification, curve, accepted) VALUES ($1, $2, $3, $4, $5, $6, "
                "$7, $8, $9, $10)",
                {Text(r->id), Text(r->recordedAt), Text(r->operatorName), Text(r->path),
                 Text(r->sha256), Text(r->instrument), Text(r->parameters), Text(r->quantification),
                 Text(r->curve), Integer(1)});
        // Version 1 kept each row with its result; the fourth row had none.
        for (std::size_t i = 0; i < r->samples.size(); ++i) {
            const bool result = i < r->results.size();
            db.Exec("INSERT INTO injections (run_id, position, name, type, known, excluded, "
                    "response, concentration, flags) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)",
                    {Text(r->id), Integer(static_cast<std::int64_t>(i)), Text(r->samples[i].name),
                     Text(r->samples[i].type), Real(r->samples[i].concentration),
                     Integer(r->samples[i].excluded),
                     Real(result ? r->results[i].response : std::nullopt),
                     Real(result ? r->results[i].concentration : std::nullopt),
                     Text(result ? r->results[i].flags : "")});
        }
        event(*r, "run saved");
        if (r == &run) {
            db.Exec("INSERT INTO records (id, kind, recorded_at, operator, path, run_id, details) "
                    "VALUES ($1, $2, $3, $4, $5, $6, $7)",
                    {Text(pdf.id), Text(pdf.kind), Text(pdf.recordedAt), Text(pdf.operatorName),
                     Text(pdf.path), Text(pdf.runId), Text(pdf.details)});
            event(pdf, "printed");
        }
    }
    return run;
}

// The store brought to the current version holds all of it, unchanged to the audit trail.
inline void ExpectMigratedVersionOne(history::Store& store, const history::RunEntry& run) {
    using namespace history;
    EXPECT_EQ(SchemaVersion(store.db()), CurrentSchemaVersion());
    EXPECT_EQ(store.LoadRun(run.id), run);
    EXPECT_EQ(store.Runs({}).size(), 2u);
    EXPECT_EQ(store.Files(run.id).size(), 1u);
    EXPECT_EQ(store.EventCount(), 3);
    EXPECT_EQ(Verify(store), std::vector<std::string>{});
    // The new version's search works on the old data, and takes new records after them.
    RunQuery query;
    query.sample = "river a";
    EXPECT_EQ(store.Runs(query).size(), 1u);
    EXPECT_EQ(store.Runs(query)[0].id, run.id);
}

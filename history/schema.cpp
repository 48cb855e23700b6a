/*
 * Creates the history's tables and brings an older database up to date, one version at a time. The
 * stored version number is also the index of the next script to run, and each script commits
 * together with its new number, so an interrupted migration leaves the database at a whole
 * version.
 */
#include "history/schema.h"

namespace history {

// The position in the list is the version a script starts from: the first takes 0 to 1, the second
// 1 to 2. Databases keep only the number, so a change to the tables belongs in a new script at the
// end; an edited one would not run again where it has already been applied.
const std::vector<std::string>& MigrationScripts() {
    // The second script divides injections in two: every row goes to samples, and those with a
    // response also to results. Both copies must precede the DROP. Columns added as NOT NULL need
    // their default because the tables may already hold rows, and saved_at is then filled from
    // recorded_at.
    static const std::vector<std::string> scripts = {
        // version 1
        R"sql(
CREATE TABLE schema_version (version INTEGER NOT NULL);
INSERT INTO schema_version (version) VALUES (0);
CREATE TABLE runs (
    id TEXT PRIMARY KEY, recorded_at TEXT NOT NULL, operator TEXT NOT NULL,
    path TEXT NOT NULL, sha256 TEXT NOT NULL, instrument TEXT NOT NULL,
    parameters TEXT NOT NULL, quantification TEXT NOT NULL, curve TEXT NOT NULL,
    accepted INTEGER);
CREATE TABLE injections (
    run_id TEXT NOT NULL REFERENCES runs (id), position INTEGER NOT NULL,
    name TEXT NOT NULL, type TEXT NOT NULL, known DOUBLE PRECISION,
    excluded INTEGER NOT NULL, response DOUBLE PRECISION, concentration DOUBLE PRECISION,
    flags TEXT NOT NULL, PRIMARY KEY (run_id, position));
CREATE TABLE records (
    id TEXT PRIMARY KEY, kind TEXT NOT NULL, recorded_at TEXT NOT NULL,
    operator TEXT NOT NULL, path TEXT NOT NULL, run_id TEXT NOT NULL, details TEXT NOT NULL);
CREATE TABLE events (
    seq BIGINT PRIMARY KEY, id TEXT NOT NULL UNIQUE, at TEXT NOT NULL,
    operator TEXT NOT NULL, action TEXT NOT NULL, subject TEXT NOT NULL, path TEXT NOT NULL,
    record_hash TEXT NOT NULL, previous TEXT NOT NULL, hash TEXT NOT NULL);
)sql",
        // version 2
        R"sql(
ALTER TABLE runs ADD COLUMN saved_at TEXT NOT NULL DEFAULT '';
ALTER TABLE runs ADD COLUMN host TEXT NOT NULL DEFAULT '';
ALTER TABLE runs ADD COLUMN port TEXT NOT NULL DEFAULT '';
ALTER TABLE runs ADD COLUMN firmware TEXT NOT NULL DEFAULT '';
ALTER TABLE runs ADD COLUMN method TEXT NOT NULL DEFAULT '';
ALTER TABLE runs ADD COLUMN unit TEXT NOT NULL DEFAULT '';
UPDATE runs SET saved_at = recorded_at;
CREATE TABLE samples (
    run_id TEXT NOT NULL REFERENCES runs (id), position INTEGER NOT NULL,
    name TEXT NOT NULL, type TEXT NOT NULL, concentration DOUBLE PRECISION,
    excluded INTEGER NOT NULL, PRIMARY KEY (run_id, position));
CREATE TABLE results (
    run_id TEXT NOT NULL REFERENCES runs (id), position INTEGER NOT NULL,
    sample TEXT NOT NULL, response DOUBLE PRECISION, concentration DOUBLE PRECISION,
    flags TEXT NOT NULL, PRIMARY KEY (run_id, position));
INSERT INTO samples (run_id, position, name, type, concentration, excluded)
    SELECT run_id, position, name, type, known, excluded FROM injections;
INSERT INTO results (run_id, position, sample, response, concentration, flags)
    SELECT run_id, position, name, response, concentration, flags FROM injections
    WHERE response IS NOT NULL;
DROP TABLE injections;
ALTER TABLE records ADD COLUMN host TEXT NOT NULL DEFAULT '';
ALTER TABLE events ADD COLUMN host TEXT NOT NULL DEFAULT '';
CREATE INDEX samples_by_name ON samples (lower(name), run_id);
CREATE INDEX runs_by_saved ON runs (saved_at, id);
CREATE INDEX events_by_subject ON events (subject);
CREATE TABLE outbox (seq BIGINT PRIMARY KEY, event_id TEXT NOT NULL UNIQUE);
)sql",
    };
    return scripts;
}

// Version 0 stands for a database without the table. Asking for the table first matters inside a
// transaction, since in PostgreSQL a failed SELECT would make every later statement fail until the
// rollback.
int SchemaVersion(Database& db) {
    if (!db.TableExists("schema_version"))
        return 0;
    // The table holds exactly one row, which the first script inserts and Migrate updates; any
    // other count is refused rather than guessed at.
    const std::vector<Row> rows = db.Query("SELECT version FROM schema_version");
    if (rows.size() != 1)
        throw DatabaseError(db.Name() + ": the history's schema version is damaged");
    return static_cast<int>(AsInteger(rows[0][0]));
}

// From version 1 to target 2, the first pass runs scripts[1] and stores 2; the second finds 2 >=
// 2, commits and returns. The target must not exceed the number of scripts, because the version
// indexes them.
void Migrate(Database& db, int target) {
    const int current = CurrentSchemaVersion();
    for (;;) {
        // On PostgreSQL this also takes the migration lock, held until the transaction ends, so a
        // second program waits here and then reads the version the first one left.
        db.Begin();
        try {
            // Read inside the transaction: another program may have migrated it meanwhile.
            const int version = SchemaVersion(db);
            if (version > current)
                throw DatabaseError(db.Name() + ": the history has schema version " +
                                    std::to_string(version) + ", newer than this program's " +
                                    std::to_string(current) + "; use a newer program");
            // Nothing was changed in this pass; the commit just ends the transaction and frees its
            // lock.
            if (version >= target) {
                db.Commit();
                return;
            }
            db.Script(MigrationScripts()[static_cast<std::size_t>(version)]);
            // The first script stores 0 itself, so the row to update exists even on a new
            // database.
            db.Exec("UPDATE schema_version SET version = $1", {Integer(version + 1)});
            db.Commit();
        } catch (...) {
            // Rollback is noexcept, so the error that led here is the one the caller receives.
            db.Rollback();
            throw;
        }
    }
}

} // namespace history

#pragma once
// The history's schema and its migrations, one SQL script per version, the same on SQLite
// and PostgreSQL. A store is brought from the version it holds (0 for a new, empty one) to
// the current one step by step, each step in its own transaction with the version it
// reaches, so a store is always at one version with all its data, never half-way.
//
//   version 1  runs with their injections (the sample row and its result in one table),
//              other records, the audit events
//   version 2  the run's instrument port, firmware, method, unit, host and saved time; sample
//              rows and results in tables of their own (a run may have more peaks than rows);
//              an index by sample name and by date; the outbox of records that wait for the
//              laboratory's server
//
// A new version adds a script at the end; the earlier ones never change (stores out there
// hold them), and the migration test runs from each of them.

#include <string>
#include <vector>

#include "history/database.h"

namespace history {

// The scripts: migrationScripts()[k] brings version k to version k + 1.
const std::vector<std::string>& MigrationScripts();
inline int CurrentSchemaVersion() {
    return static_cast<int>(MigrationScripts().size());
}

// The version the store holds: 0 when it has no schema yet.
int SchemaVersion(Database& db);

// Brings the store to `target` (the current version unless a test asks for an earlier one).
// Throws DatabaseError when the store holds a version newer than this program knows: a
// newer program made it, and an older one must not write into it.
void Migrate(Database& db, int target = CurrentSchemaVersion());

} // namespace history

#pragma once
// The history store: records and their audit events in a Database (the local SQLite file or
// the laboratory's PostgreSQL server), brought to the current schema when opened.
//
// Append takes records with their events in one transaction: each event is chained to the
// last one there (its `previous` the last event's hash), numbered after it, and an event the
// store holds already (by its key) is taken once only, with its record, so that a record sent
// again after a lost answer is not doubled. Nothing is ever updated or deleted, but the
// outbox's entries once the server holds them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "history/database.h"
#include "history/history_record.h"
#include "history/schema.h"

namespace history {

struct RunSummary {
    std::string id, savedAt, recordedAt, operatorName, host, path, sha256, method, instrument;
    std::optional<bool> accepted;
    std::int64_t samples = 0;
};

// What the list shows: every condition given must hold; newest first (by the time the file
// was saved).
struct RunQuery {
    std::string sample; // a sample row of this name, in any case
    std::string since;  // saved at or after ("2027-01-03" or a whole time)
    std::string until;  // saved at or before (a date: the whole day)
    std::string method; // the run's name, in any case
    std::string text;   // in the path, name, operator or any parameter text, in any case
    std::int64_t limit = 50, offset = 0;
};

struct Recorded {
    Entry entry;
    Event event; // seq, previous and hash are given by the store
};

class Store {
public:
    // Brings the database to the current schema first.
    explicit Store(std::unique_ptr<Database> db);

    Database& db() { return *db_; }

    // Takes the records with their events, all or none; gives how many were new. With
    // `queueForServer` each new one also waits in the outbox.
    std::size_t Append(const std::vector<Recorded>& records, bool queueForServer = false);

    std::optional<RunEntry> LoadRun(const std::string& id);
    std::optional<FileEntry> LoadFile(const std::string& id);
    std::optional<Entry> Load(const std::string& id);

    std::vector<Event> Events(std::int64_t afterSeq = 0, std::int64_t limit = -1);
    std::vector<Event> EventsOf(const std::string& subject);
    std::optional<Event> EventById(const std::string& id);
    std::int64_t EventCount();

    std::vector<RunSummary> Runs(const RunQuery& query);
    std::vector<FileEntry> Files(const std::string& runId = {}); // all, or those of one run
    // The keys of the runs whose file had these bytes (by their SHA-256), oldest first.
    std::vector<std::string> RunsWithHash(const std::string& sha256);
    // The run named by its key, a unique start of its key (at least 4 characters) or its
    // file's path (the newest run of that path); empty when there is none, with the reason.
    std::string FindRun(const std::string& name, std::string& why);

    // The records that wait for the server, oldest first: their events' keys.
    std::vector<std::string> Outbox(std::int64_t limit);
    void Sent(const std::vector<std::string>& eventIds); // in one transaction
    std::int64_t OutboxCount();

private:
    void InsertRun(const RunEntry& run);
    void InsertFile(const FileEntry& file);
    std::unique_ptr<Database> db_;
};

// Whether any record was changed or removed since its event was written: one sentence per
// problem, none for a sound history.
std::vector<std::string> Verify(Store& store);

} // namespace history

/*
 * Keeps records and their chained events in SQL tables through a Database and reads them back.
 * Append checks whether an event is known, writes its record through InsertRun or InsertFile, then
 * the event, then the outbox entry if one is asked for, all in one transaction. The loading
 * methods rebuild the same structs from the rows by column position, so each SELECT and the code
 * that reads it must agree on the order. Outbox and Sent are the other end of the queue: ids are
 * read first and removed once delivered.
 */
#include "history/store.h"

namespace history {

namespace {

Value Flag(bool value) {
    return Integer(value ? 1 : 0);
}

Value OptionalFlag(const std::optional<bool>& value) {
    // An open decision is stored as NULL, apart from 0 for a refusal, and AsOptionalFlag turns it
    // back into nullopt.
    return value ? Flag(*value) : Value();
}

std::optional<bool> AsOptionalFlag(const Value& value) {
    if (std::holds_alternative<std::monostate>(value))
        return std::nullopt;
    // PostgreSQL gives integers as text, SQLite as integers.
    return AsInteger(value) != 0;
}

// EventOf reads these columns by position, so the order here and the indexes there must change
// together.
constexpr const char* eventColumns =
    "seq, id, at, operator, host, action, subject, path, record_hash, previous, hash";

Event EventOf(const Row& r) {
    Event e;
    e.seq = AsInteger(r[0]);
    e.id = AsText(r[1]);
    e.at = AsText(r[2]);
    e.operatorName = AsText(r[3]);
    e.host = AsText(r[4]);
    e.action = AsText(r[5]);
    e.subject = AsText(r[6]);
    e.path = AsText(r[7]);
    e.recordHash = AsText(r[8]);
    e.previous = AsText(r[9]);
    e.hash = AsText(r[10]);
    return e;
}

} // namespace

Store::Store(std::unique_ptr<Database> db) : db_(std::move(db)) {
    // If the migration throws, so does the constructor, and no Store exists over a database whose
    // schema it cannot use.
    Migrate(*db_);
}

std::size_t Store::Append(const std::vector<Recorded>& records, bool queueForServer) {
    std::size_t added = 0;
    // The transaction opens before the last event is read. Two writers that both read 7 as the
    // last seq would otherwise both number their next event 8 and fork the chain.
    db_->BeginWrite();
    try {
        const std::vector<Row> last =
            db_->Query("SELECT seq, hash FROM events ORDER BY seq DESC LIMIT 1");
        // With events up to seq 7 the new ones get 8, 9 and so on; in an empty table the first
        // gets 1 and firstPrevious as its previous hash.
        std::int64_t seq = last.empty() ? 0 : AsInteger(last[0][0]);
        std::string previous = last.empty() ? firstPrevious : AsText(last[0][1]);
        std::int64_t outboxSeq = 0;
        if (queueForServer) {
            // MAX over an empty table still gives one row, holding NULL, so AsInteger is handed a
            // NULL when nothing waits. These numbers only order the waiting entries: they are
            // separate from the events' seq and can be used again once Sent has removed the
            // highest.
            const std::vector<Row> o = db_->Query("SELECT MAX(seq) FROM outbox");
            outboxSeq = o.empty() ? 0 : AsInteger(o[0][0]);
        }
        for (const Recorded& r : records) {
            // The query also sees this transaction's own inserts, so a key given twice in one call
            // is taken once. A skipped record uses up no number and is not queued again.
            if (!db_->Query("SELECT seq FROM events WHERE id = $1", {Text(r.event.id)}).empty())
                continue; // sent before, its answer lost: kept once
            if (const auto* run = std::get_if<RunEntry>(&r.entry))
                InsertRun(*run);
            else
                InsertFile(std::get<FileEntry>(r.entry));
            // Works on a copy, whose seq, previous and hash replace whatever the caller left
            // there. EventHash must come after the first two are set so that it sees their final
            // values, and its result becomes the previous of the next new event.
            Event e = r.event;
            e.seq = ++seq;
            e.previous = previous;
            e.hash = EventHash(e);
            previous = e.hash;
            db_->Exec("INSERT INTO events (seq, id, at, operator, host, action, subject, path, "
                      "record_hash, previous, hash) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, "
                      "$10, $11)",
                      {Integer(e.seq), Text(e.id), Text(e.at), Text(e.operatorName), Text(e.host),
                       Text(e.action), Text(e.subject), Text(e.path), Text(e.recordHash),
                       Text(e.previous), Text(e.hash)});
            if (queueForServer)
                db_->Exec("INSERT INTO outbox (seq, event_id) VALUES ($1, $2)",
                          {Integer(++outboxSeq), Text(e.id)});
            ++added;
        }
        // The commit stands inside the try so that a failed one is rolled back like any other
        // error.
        db_->Commit();
    } catch (...) {
        db_->Rollback();
        throw;
    }
    return added;
}

void Store::InsertRun(const RunEntry& run) {
    // Opens no transaction of its own but relies on Append's, so a failure in any of the three
    // tables takes back the whole batch.
    db_->Exec("INSERT INTO runs (id, recorded_at, saved_at, operator, host, path, sha256, "
              "instrument, port, firmware, method, unit, parameters, quantification, curve, "
              "accepted) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, "
              "$15, $16)",
              {Text(run.id), Text(run.recordedAt), Text(run.savedAt), Text(run.operatorName),
               Text(run.host), Text(run.path), Text(run.sha256), Text(run.instrument),
               Text(run.port), Text(run.firmware), Text(run.method), Text(run.unit),
               Text(run.parameters), Text(run.quantification), Text(run.curve),
               OptionalFlag(run.accepted)});
    // Table rows have no order of their own, so the index is stored as the position LoadRun sorts
    // by. Samples and results are counted separately: three samples and five peaks get 0 to 2 and
    // 0 to 4.
    for (std::size_t i = 0; i < run.samples.size(); ++i) {
        const SampleEntry& s = run.samples[i];
        db_->Exec("INSERT INTO samples (run_id, position, name, type, concentration, excluded) "
                  "VALUES ($1, $2, $3, $4, $5, $6)",
                  {Text(run.id), Integer(static_cast<std::int64_t>(i)), Text(s.name), Text(s.type),
                   Real(s.concentration), Flag(s.excluded)});
    }
    for (std::size_t i = 0; i < run.results.size(); ++i) {
        const ResultEntry& r = run.results[i];
        db_->Exec("INSERT INTO results (run_id, position, sample, response, concentration, "
                  "flags) VALUES ($1, $2, $3, $4, $5, $6)",
                  {Text(run.id), Integer(static_cast<std::int64_t>(i)), Text(r.sample),
                   Real(r.response), Real(r.concentration), Text(r.flags)});
    }
}

void Store::InsertFile(const FileEntry& file) {
    // Relies on Append's transaction in the same way as InsertRun.
    db_->Exec("INSERT INTO records (id, kind, recorded_at, operator, host, path, run_id, "
              "details) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
              {Text(file.id), Text(file.kind), Text(file.recordedAt), Text(file.operatorName),
               Text(file.host), Text(file.path), Text(file.runId), Text(file.details)});
}

std::optional<RunEntry> Store::LoadRun(const std::string& id) {
    const std::vector<Row> rows = db_->Query(
        "SELECT id, recorded_at, saved_at, operator, host, path, sha256, instrument, port, "
        "firmware, method, unit, parameters, quantification, curve, accepted FROM runs WHERE "
        "id = $1",
        {Text(id)});
    if (rows.empty())
        return std::nullopt;
    const Row& r = rows[0];
    RunEntry run;
    // These 15 pointers follow columns 0 to 14 of the SELECT, and accepted is column 15. A new
    // text column has to go in at the same place in both lists, and the index of accepted moves
    // with it.
    std::string* texts[] = {&run.id,         &run.recordedAt,     &run.savedAt, &run.operatorName,
                            &run.host,       &run.path,           &run.sha256,  &run.instrument,
                            &run.port,       &run.firmware,       &run.method,  &run.unit,
                            &run.parameters, &run.quantification, &run.curve};
    for (std::size_t i = 0; i < std::size(texts); ++i)
        *texts[i] = AsText(r[i]);
    run.accepted = AsOptionalFlag(r[15]);
    for (const Row& s : db_->Query("SELECT name, type, concentration, excluded FROM samples "
                                   "WHERE run_id = $1 ORDER BY position",
                                   {Text(id)}))
        run.samples.push_back({AsText(s[0]), AsText(s[1]), AsReal(s[2]), AsInteger(s[3]) != 0});
    for (const Row& s : db_->Query("SELECT sample, response, concentration, flags FROM results "
                                   "WHERE run_id = $1 ORDER BY position",
                                   {Text(id)}))
        run.results.push_back({AsText(s[0]), AsReal(s[1]), AsReal(s[2]), AsText(s[3])});
    return run;
}

std::optional<FileEntry> Store::LoadFile(const std::string& id) {
    const std::vector<Row> rows =
        db_->Query("SELECT id, kind, recorded_at, operator, host, path, run_id, details FROM "
                   "records WHERE id = $1",
                   {Text(id)});
    if (rows.empty())
        return std::nullopt;
    const Row& r = rows[0];
    return FileEntry{AsText(r[0]), AsText(r[1]), AsText(r[2]), AsText(r[3]),
                     AsText(r[4]), AsText(r[5]), AsText(r[6]), AsText(r[7])};
}

std::optional<Entry> Store::Load(const std::string& id) {
    // Runs are looked up first, so an id present in both tables gives the run.
    if (auto run = LoadRun(id))
        return Entry(std::move(*run));
    if (auto file = LoadFile(id))
        return Entry(std::move(*file));
    return std::nullopt;
}

std::vector<Event> Store::Events(std::int64_t afterSeq, std::int64_t limit) {
    std::vector<Event> events;
    // A negative limit leaves the LIMIT clause out, though its value is still passed;
    // SqliteDatabase::Query skips a parameter the statement does not name. To read in portions,
    // pass the last seq received: after 7, a limit of 2 gives events 8 and 9 if they exist.
    for (const Row& r : db_->Query(std::string("SELECT ") + eventColumns +
                                       " FROM events WHERE seq > $1 ORDER BY seq" +
                                       (limit >= 0 ? " LIMIT $2" : ""),
                                   {Integer(afterSeq), Integer(limit)}))
        events.push_back(EventOf(r));
    return events;
}

std::vector<Event> Store::EventsOf(const std::string& subject) {
    std::vector<Event> events;
    for (const Row& r : db_->Query(std::string("SELECT ") + eventColumns +
                                       " FROM events WHERE subject = $1 ORDER BY seq",
                                   {Text(subject)}))
        events.push_back(EventOf(r));
    return events;
}

std::optional<Event> Store::EventById(const std::string& id) {
    const std::vector<Row> rows = db_->Query(
        std::string("SELECT ") + eventColumns + " FROM events WHERE id = $1", {Text(id)});
    if (rows.empty())
        return std::nullopt;
    return EventOf(rows[0]);
}

std::int64_t Store::EventCount() {
    // COUNT(*) gives one row even for an empty table, so the first row is read without a check.
    return AsInteger(db_->Query("SELECT COUNT(*) FROM events")[0][0]);
}

std::vector<std::string> Store::Outbox(std::int64_t limit) {
    std::vector<std::string> ids;
    // Reading removes nothing: the same ids come back until Sent is called with them. A record
    // delivered twice for that reason is caught where it is appended, by its event id.
    for (const Row& r :
         db_->Query("SELECT event_id FROM outbox ORDER BY seq LIMIT $1", {Integer(limit)}))
        ids.push_back(AsText(r[0]));
    return ids;
}

void Store::Sent(const std::vector<std::string>& eventIds) {
    db_->BeginWrite();
    try {
        // An id that is no longer in the outbox deletes nothing and is no error, so the same list
        // can be passed again after a failure.
        for (const std::string& id : eventIds)
            db_->Exec("DELETE FROM outbox WHERE event_id = $1", {Text(id)});
        db_->Commit();
    } catch (...) {
        db_->Rollback();
        throw;
    }
}

std::int64_t Store::OutboxCount() {
    return AsInteger(db_->Query("SELECT COUNT(*) FROM outbox")[0][0]);
}

} // namespace history

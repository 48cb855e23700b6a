// The audit trail's check: every event chained to the one before, every record still what
// its event says it was, every record with its event.
#include <set>

#include "history/store.h"

namespace history {

namespace {

std::string Named(const Event& e) {
    return "event " + std::to_string(e.seq) + " (" + e.action + ", " + e.path + ", " + e.at + ")";
}

} // namespace

std::vector<std::string> Verify(Store& store) {
    std::vector<std::string> problems;
    std::string previous = firstPrevious;
    std::int64_t expected = 1;
    std::set<std::string> subjects;
    // In pieces, so that a long history is checked in little memory.
    constexpr std::int64_t piece = 2000;
    for (std::int64_t after = 0;;) {
        const std::vector<Event> events = store.Events(after, piece);
        if (events.empty())
            break;
        for (const Event& e : events) {
            if (e.seq != expected)
                problems.push_back(e.seq == expected + 1
                                       ? "event " + std::to_string(expected) + " was removed"
                                       : "events " + std::to_string(expected) + " to " +
                                             std::to_string(e.seq - 1) + " were removed");
            else if (e.previous != previous)
                problems.push_back(Named(e) + ": the event before it was changed");
            if (EventHash(e) != e.hash)
                problems.push_back(Named(e) + " was changed");
            const std::optional<Entry> record = store.Load(e.subject);
            if (!record)
                problems.push_back(Named(e) + ": its record " + e.subject + " was removed");
            else if (RecordHash(*record) != e.recordHash)
                problems.push_back(Named(e) + ": its record " + e.subject + " was changed");
            subjects.insert(e.subject);
            previous = e.hash;
            expected = e.seq + 1;
            after = e.seq;
        }
    }
    const auto unrecorded = [&](const char* table, const char* what) {
        for (const Row& r :
             store.db().Query(std::string("SELECT id, path FROM ") + table + " ORDER BY id"))
            if (!subjects.count(AsText(r[0])))
                problems.push_back(std::string(what) + " " + AsText(r[0]) + " (" + AsText(r[1]) +
                                   ") has no audit event: it was added outside the history");
    };
    unrecorded("runs", "run");
    unrecorded("records", "record");
    // Rows of a run whose run is gone would go unseen by the records' hashes.
    for (const char* table : {"samples", "results"})
        for (const Row& r : store.db().Query(std::string("SELECT DISTINCT run_id FROM ") + table +
                                             " WHERE run_id NOT IN (SELECT id FROM runs)"))
            problems.push_back(std::string(table) + " of run " + AsText(r[0]) +
                               " remain without their run");
    return problems;
}

} // namespace history

#pragma once
// What the history keeps: a saved run with what belongs to it, and the files that concern a
// run or the instrument (a printout or PDF, a calibration saved, a Config write), each with
// the audit event that says who did what, when, on which run or file.
//
// Every record has a key made where the record is made (a random UUID): several programs on
// several machines write into one laboratory server, and a record sent twice (its answer lost
// on the way) is known again by its key and kept once.
//
// Each record has one canonical text (JSON, keys sorted, numbers as their shortest
// round-trip decimals), the same however it is stored; its SHA-256 is the record's hash in its
// audit event, so a record changed in the database no longer matches its event.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace history {

struct SampleEntry {
    std::string name;
    std::string type; // "standard", "blank", "sample"
    std::optional<double> concentration;
    bool excluded = false;
    friend bool operator==(const SampleEntry&, const SampleEntry&) = default;
};

struct ResultEntry {
    std::string sample; // the row's name, empty for a peak without a row
    std::optional<double> response;
    std::optional<double> concentration; // found on the curve
    std::string flags;
    friend bool operator==(const ResultEntry&, const ResultEntry&) = default;
};

struct RunEntry {
    std::string id;
    std::string recordedAt; // when the history took it, UTC, "2027-01-03T22:10:00.123Z"
    std::string savedAt;    // when the file was saved (its modification time for an import)
    std::string operatorName, host;
    std::string path, sha256; // the data file and the SHA-256 of its bytes
    std::string instrument, port, firmware;
    std::string method;         // the run's name ("Name:"), by which a laboratory knows its method
    std::string unit;           // the sample list's concentration unit
    std::string parameters;     // JSON: the ParameterRecord's fields
    std::string quantification; // JSON: the quantification settings, as the sidecar holds them
    std::string curve;          // JSON: the calibration curve, empty when none was made
    std::optional<bool> accepted;
    std::vector<SampleEntry> samples;
    std::vector<ResultEntry> results;
    friend bool operator==(const RunEntry&, const RunEntry&) = default;
};

// A printout or PDF, a calibration saved, a Config write.
struct FileEntry {
    std::string id;
    std::string kind; // "printout", "pdf", "calibration", "config"
    std::string recordedAt;
    std::string operatorName, host;
    std::string path;
    std::string runId;   // the run printed, when there is one
    std::string details; // JSON: a calibration's corrections before and after, what a Config
                         // write changed, the printer or PDF file
    friend bool operator==(const FileEntry&, const FileEntry&) = default;
};

using Entry = std::variant<RunEntry, FileEntry>;

const std::string& IdOf(const Entry& entry);
const std::string& PathOf(const Entry& entry);

// The audit trail's event: append-only, each holding the hash of the one before.
struct Event {
    long long seq = 0; // 1, 2, ... in the order the store took them
    std::string id;    // made with the record, so the event too is kept once
    std::string at;    // UTC, as recordedAt
    std::string operatorName, host;
    std::string action;  // "run saved", "run imported", "printed", "calibration saved", ...
    std::string subject; // the record's key
    std::string path;    // the file concerned
    std::string recordHash;
    std::string previous; // the hash of the event before; 64 zeros for the first
    std::string hash;     // SHA-256 of previous and this event's canonical text
    friend bool operator==(const Event&, const Event&) = default;
};

inline const std::string firstPrevious(64, '0');

std::string CanonicalText(const RunEntry& run);
std::string CanonicalText(const FileEntry& file);
std::string RecordHash(const Entry& entry);
// The event's hash from its fields and `previous` (seq and hash themselves are not hashed:
// the chain orders the events, and a store numbers them as it takes them).
std::string EventHash(const Event& event);

// The event that records an entry: made with it, at its time, by its operator.
Event EventFor(const Entry& entry, const std::string& action);

// A random key (UUID version 4, from the system's random source).
std::string NewKey();
// Now, UTC, with milliseconds: "2027-01-03T22:10:00.123Z".
std::string UtcNow();
// A time in seconds since 1970 (and its milliseconds) the same way.
std::string UtcText(std::int64_t seconds, int milliseconds);
// The login name of the user the program runs as, and the machine's name.
std::string LoginName();
std::string HostName();

} // namespace history

/*
 * Makes the keys, times, canonical texts and hashes that tie a history record to its audit event.
 * A record is reduced to one JSON text and hashed; EventFor copies that hash and the record's
 * identity into a new event, and EventHash later binds the event to its predecessor. The order
 * matters: a record must be complete before EventFor, and an event's previous must be set before
 * EventHash.
 */
#include "history/history_record.h"

#include <pwd.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <random>

#include "history/sha256.h"

namespace history {

namespace {

using Json = nlohmann::json; // objects keep their keys sorted: one text for one record

// Empty texts and missing numbers are left out, so a record that an earlier schema kept
// without a field has the same text, and hash, after the field was added.
void Put(Json& j, const char* key, const std::string& text) {
    if (!text.empty())
        j[key] = text;
}
// Only an absent number is left out; a stored 0 is written, so the two give different hashes.
void Put(Json& j, const char* key, const std::optional<double>& value) {
    if (value)
        j[key] = *value;
}

} // namespace

// The explicit reference return type matters: without it the lambda would return a copy, and the
// caller would get a reference to a destroyed string. The reference is valid only as long as the
// entry is neither changed nor moved from.
const std::string& IdOf(const Entry& entry) {
    return std::visit([](const auto& e) -> const std::string& { return e.id; }, entry);
}

const std::string& PathOf(const Entry& entry) {
    return std::visit([](const auto& e) -> const std::string& { return e.path; }, entry);
}

// The text is the input of RecordHash, so renaming a key, or writing a field that used to be left
// out, changes the hash of records already stored.
std::string CanonicalText(const RunEntry& run) {
    Json j = Json::object();
    j["record"] = "run";
    Put(j, "id", run.id);
    Put(j, "recorded_at", run.recordedAt);
    // The saved time only where it differs from the recorded one: a run of the first schema,
    // which had no saved time, got its recorded time as its saved time.
    if (run.savedAt != run.recordedAt)
        Put(j, "saved_at", run.savedAt);
    Put(j, "operator", run.operatorName);
    Put(j, "host", run.host);
    Put(j, "path", run.path);
    Put(j, "sha256", run.sha256);
    Put(j, "instrument", run.instrument);
    Put(j, "port", run.port);
    Put(j, "firmware", run.firmware);
    Put(j, "method", run.method);
    Put(j, "unit", run.unit);
    Put(j, "parameters", run.parameters);
    Put(j, "quantification", run.quantification);
    Put(j, "curve", run.curve);
    // Acceptance has three states here: true and false are both written, and only an undecided run
    // has no key.
    if (run.accepted)
        j["accepted"] = *run.accepted;
    Json samples = Json::array();
    for (const SampleEntry& s : run.samples) {
        Json row = Json::object();
        // Name and type are written even when empty, unlike the fields that go through Put. The
        // arrays too are present when they have no rows.
        row["name"] = s.name;
        row["type"] = s.type;
        Put(row, "concentration", s.concentration);
        row["excluded"] = s.excluded;
        samples.push_back(std::move(row));
    }
    j["samples"] = std::move(samples);
    Json results = Json::array();
    for (const ResultEntry& r : run.results) {
        Json row = Json::object();
        row["sample"] = r.sample;
        Put(row, "response", r.response);
        Put(row, "concentration", r.concentration);
        Put(row, "flags", r.flags);
        results.push_back(std::move(row));
    }
    j["results"] = std::move(results);
    // The default dump is strict and throws on text that is not valid UTF-8, so such a record gets
    // no hash.
    return j.dump();
}

std::string CanonicalText(const FileEntry& file) {
    Json j = Json::object();
    j["record"] = file.kind;
    Put(j, "id", file.id);
    Put(j, "recorded_at", file.recordedAt);
    Put(j, "operator", file.operatorName);
    Put(j, "host", file.host);
    Put(j, "path", file.path);
    Put(j, "run", file.runId);
    // The details go in as a string, not as a parsed object, so even a change of spacing inside
    // them changes the hash.
    Put(j, "details", file.details);
    return j.dump();
}

std::string RecordHash(const Entry& entry) {
    return Sha256Hex(std::visit([](const auto& e) { return CanonicalText(e); }, entry));
}

std::string EventHash(const Event& event) {
    Json j = Json::object();
    j["id"] = event.id;
    j["at"] = event.at;
    Put(j, "operator", event.operatorName);
    Put(j, "host", event.host);
    j["action"] = event.action;
    j["subject"] = event.subject;
    Put(j, "path", event.path);
    j["record_hash"] = event.recordHash;
    // Since the previous hash is part of the input, altering one event changes its hash and breaks
    // the link of the event after it.
    return Sha256Hex(event.previous + "\n" + j.dump());
}

// The values are copied as they stand, so changing the entry afterwards leaves the event with a
// hash that no longer matches. seq, previous and hash are left unset here.
Event EventFor(const Entry& entry, const std::string& action) {
    Event event;
    event.id = NewKey();
    std::visit(
        [&](const auto& e) {
            event.at = e.recordedAt;
            event.operatorName = e.operatorName;
            event.host = e.host;
            event.subject = e.id;
            event.path = e.path;
        },
        entry);
    event.action = action;
    event.recordHash = RecordHash(entry);
    return event;
}

std::string NewKey() {
    // std::random_device reads the kernel's random source on Linux: keys made at the same
    // moment on two machines, or by two programs on one, do not meet.
    static thread_local std::random_device source;
    unsigned char bytes[16];
    for (int i = 0; i < 16; i += 4) {
        // Four draws of 32 bits fill the 16 bytes, the lowest byte of each draw first.
        const unsigned int r = source();
        for (int k = 0; k < 4; ++k)
            bytes[i + k] = static_cast<unsigned char>(r >> (8 * k));
    }
    // The high half of the byte is replaced and the low half stays random: 0xab becomes 0x4b.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80); // RFC 4122 variant
    static const char hex[] = "0123456789abcdef";
    std::string key;
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits, 36
        // characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            key.push_back('-');
        key.push_back(hex[bytes[i] >> 4]);
        key.push_back(hex[bytes[i] & 15]);
    }
    return key;
}

std::string UtcText(std::int64_t seconds, int milliseconds) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    ::gmtime_r(&t, &utc);
    char text[64];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    // Adding 1000 and dropping the first digit pads to three places: 7 gives 1007, then "007". The
    // fixed width lets these texts sort in time order. Milliseconds are expected in 0 to 999; more
    // does not carry into the seconds.
    const std::string ms = std::to_string(1000 + milliseconds % 1000).substr(1);
    return std::string(text, n) + "." + ms + "Z";
}

std::string UtcNow() {
    timeval now{};
    ::gettimeofday(&now, nullptr);
    return UtcText(now.tv_sec, static_cast<int>(now.tv_usec / 1000));
}

std::string LoginName() {
    // The effective user counts, not the one who logged in; a user without a passwd entry is given
    // as the numeric id.
    if (const passwd* user = ::getpwuid(::geteuid()); user && user->pw_name)
        return user->pw_name;
    return std::to_string(::geteuid());
}

std::string HostName() {
    char name[256] = {};
    // The last byte is kept out of the call and stays zero, so a truncated name is still
    // terminated.
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

} // namespace history

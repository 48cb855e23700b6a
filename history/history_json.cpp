/*
 * Builds JSON objects and CSV lines from the records that a Store returns. The small converters
 * each turn one record into an ordered object, and the larger functions load records from the
 * store and assemble those objects, so a run looks the same when shown alone and when exported.
 * Missing values stay visible as null in JSON and as empty fields in CSV. Nothing here writes to
 * the store.
 */
#include "history/history_json.h"

#include <algorithm>

#include "core/csv.h"

namespace history {

namespace {

using Json = nlohmann::ordered_json;

// A missing number becomes null, not 0, and its key stays in the object, so a reader can tell "not
// measured" from a measured zero.
Json Number(const std::optional<double>& value) {
    return value ? Json(*value) : Json();
}

Json Flag(const std::optional<bool>& value) {
    return value ? Json(*value) : Json();
}

// A stored JSON text as its object; a text that is not JSON (never written so) as text.
Json Embedded(const std::string& text) {
    // An empty text means that nothing was stored, and it gives null; passed to the parser it
    // would count as malformed and come back as an empty string.
    if (text.empty())
        return Json();
    // The false turns off the parser's exceptions: a malformed text comes back as a discarded
    // value, so one bad field does not stop a whole export.
    Json parsed = Json::parse(text, nullptr, false);
    return parsed.is_discarded() ? Json(text) : parsed;
}

std::string CsvNumber(const std::optional<double>& value) {
    return value ? ShortestReal(*value) : std::string();
}

// What names a run, first in the list's entry and in the whole run alike (a RunSummary or a
// RunEntry), followed by the fields of each; the keys keep their order.
template <class Run> Json RunFields(const Run& run, const Json& rest) {
    Json j{{"id", run.id},
           {"saved_at", run.savedAt},
           {"recorded_at", run.recordedAt},
           {"operator", run.operatorName},
           {"host", run.host},
           {"path", run.path},
           {"sha256", run.sha256}};
    // New keys are appended after the common ones; a key in rest that is already there would
    // replace the value but keep its place.
    j.update(rest);
    return j;
}

// Every run the store holds, the oldest first.
std::vector<RunSummary> AllRunsOldestFirst(Store& store) {
    RunQuery all;
    all.limit = -1;
    std::vector<RunSummary> summaries = store.Runs(all);
    // The reversal relies on the store listing the newest run first.
    std::reverse(summaries.begin(), summaries.end());
    return summaries;
}

} // namespace

Json SummaryJson(const RunSummary& run) {
    return RunFields(run, Json{{"method", run.method},
                               {"instrument", run.instrument},
                               {"accepted", Flag(run.accepted)},
                               {"samples", run.samples}});
}

Json EventJson(const Event& e) {
    return Json{{"seq", e.seq},
                {"id", e.id},
                {"at", e.at},
                {"operator", e.operatorName},
                {"host", e.host},
                {"action", e.action},
                {"subject", e.subject},
                {"path", e.path},
                {"record_hash", e.recordHash},
                {"previous", e.previous},
                {"hash", e.hash}};
}

Json FileJson(const FileEntry& f) {
    return Json{{"id", f.id},
                {"kind", f.kind},
                {"recorded_at", f.recordedAt},
                {"operator", f.operatorName},
                {"host", f.host},
                {"path", f.path},
                {"run", f.runId.empty() ? Json() : Json(f.runId)},
                {"details", Embedded(f.details)}};
}

Json RunJson(const RunEntry& run) {
    Json samples = Json::array(), results = Json::array();
    for (const SampleEntry& s : run.samples)
        samples.push_back(Json{{"name", s.name},
                               {"type", s.type},
                               {"concentration", Number(s.concentration)},
                               {"excluded", s.excluded}});
    for (const ResultEntry& r : run.results)
        results.push_back(Json{{"sample", r.sample},
                               {"response", Number(r.response)},
                               {"concentration", Number(r.concentration)},
                               {"flags", r.flags}});
    return RunFields(run, Json{{"instrument", run.instrument},
                               {"port", run.port},
                               {"firmware", run.firmware},
                               {"method", run.method},
                               {"unit", run.unit},
                               {"parameters", Embedded(run.parameters)},
                               {"quantification", Embedded(run.quantification)},
                               {"curve", Embedded(run.curve)},
                               {"accepted", Flag(run.accepted)},
                               {"samples", samples},
                               {"results", results}});
}

// Events are looked up by subject, and a printout is a subject of its own, so the run's events and
// those of each of its files are collected separately and then merged.
Json RunWithEventsJson(Store& store, const RunEntry& run) {
    Json j = RunJson(run);
    Json files = Json::array(), events = Json::array();
    for (const FileEntry& f : store.Files(run.id)) {
        files.push_back(FileJson(f));
        for (const Event& e : store.EventsOf(f.id))
            events.push_back(EventJson(e));
    }
    for (const Event& e : store.EventsOf(run.id))
        events.push_back(EventJson(e));
    // The events were gathered file by file with the run's own last, for example 7, 9, 5; sorting
    // by seq restores the order in which the store took them: 5, 7, 9.
    std::sort(events.begin(), events.end(),
              [](const Json& a, const Json& b) { return a["seq"] < b["seq"]; });
    j["printouts"] = files;
    j["events"] = events;
    return j;
}

Json ExportJson(Store& store) {
    Json runs = Json::array(), files = Json::array(), events = Json::array();
    // The list gives only summaries, so each run is loaded in full by its id; one that can no
    // longer be loaded is left out.
    for (const RunSummary& s : AllRunsOldestFirst(store))
        if (const std::optional<RunEntry> run = store.LoadRun(s.id))
            runs.push_back(RunJson(*run));
    for (const FileEntry& f : store.Files())
        files.push_back(FileJson(f));
    for (const Event& e : store.Events())
        events.push_back(EventJson(e));
    return Json{{"schema_version", SchemaVersion(store.db())},
                {"runs", runs},
                {"records", files},
                {"events", events}};
}

// Each line has 21 fields: 12 that describe the run, the position, 4 for the sample and 4 for the
// result. A column added to the header needs a matching change in head or in both the filled and
// the empty branch below.
std::string ExportCsv(Store& store) {
    std::string out = "run,saved_at,operator,host,path,sha256,instrument,port,firmware,method,"
                      "unit,accepted,position,sample,type,known,excluded,result_sample,response,"
                      "found,flags\r\n";
    for (const RunSummary& s : AllRunsOldestFirst(store)) {
        const std::optional<RunEntry> run = store.LoadRun(s.id);
        if (!run)
            continue;
        // These 12 fields are repeated on each line of the run, and the text ends with a comma, so
        // what follows starts directly with the position. An undecided acceptance is an empty
        // field, distinct from "no".
        const std::string head =
            CsvField(run->id) + "," + CsvField(run->savedAt) + "," + CsvField(run->operatorName) +
            "," + CsvField(run->host) + "," + CsvField(run->path) + "," + run->sha256 + "," +
            CsvField(run->instrument) + "," + CsvField(run->port) + "," + CsvField(run->firmware) +
            "," + CsvField(run->method) + "," + CsvField(run->unit) + "," +
            (run->accepted ? (*run->accepted ? "yes" : "no") : "") + ",";
        // Samples and results are paired by index, not by name, and the longer list sets the
        // number of lines: 3 samples and 5 results give 5 lines, the last two with empty sample
        // fields.
        const std::size_t rows = std::max(run->samples.size(), run->results.size());
        // A run without samples and results still gets one line, or it would vanish from the
        // export. Eight commas separate its nine empty fields.
        if (rows == 0)
            out += head + ",,,,,,,,\r\n";
        for (std::size_t i = 0; i < rows; ++i) {
            out += head + std::to_string(i + 1) + ",";
            if (i < run->samples.size()) {
                const SampleEntry& row = run->samples[i];
                out += CsvField(row.name) + "," + row.type + "," + CsvNumber(row.concentration) +
                       "," + (row.excluded ? "yes" : "") + ",";
            } else {
                out += ",,,,";
            }
            if (i < run->results.size()) {
                const ResultEntry& r = run->results[i];
                out += CsvField(r.sample) + "," + CsvNumber(r.response) + "," +
                       CsvNumber(r.concentration) + "," + CsvField(r.flags);
            } else {
                out += ",,,";
            }
            out += "\r\n";
        }
    }
    return out;
}

} // namespace history

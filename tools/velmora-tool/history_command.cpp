// velmora-tool history: the run history without a window. `velmora-tool history --help`
// lists the subcommands and options.
//
// The store is velmora-history.sqlite in the folder the tool runs in (the working folder, as
// for quentaro.ini), or --database FILE; --server reads the laboratory's server that
// velmora.ini in that folder names (history/server) instead. import takes runs saved before
// the history, with their sidecars, as Save would have recorded them, and sends them on to
// the server when velmora.ini names one; verify walks the audit trail. Exit 1 when the store
// cannot be read or verify finds a record changed or removed.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "command.h"
#include "core/number_text.h"
#include "data_file_input.h"
#include "history/history_json.h"
#include "history/history_writer.h"
#include "history/postgres_database.h"
#include "history/run_import.h"
#include "history/run_results.h"
#include "history/settings_file.h"
#include "history/sqlite_database.h"
#include "peak_options.h"
#include "quantification/injection_assignment.h"
#include "quantification/quantification_sidecar.h"
#include "quantification/stored_curve.h"

namespace {

using namespace history;

// One parse serves every subcommand, so some fields matter only to some of them: query and json
// are read by ListRuns, csvOrJson by the export branch, and database is left unread when server is
// set.
struct Options {
    std::string database = "velmora-history.sqlite";
    bool server = false;
    bool json = false;
    // Stays empty until --format is given, which is how RunHistory tells that export lacks its
    // required option.
    std::string csvOrJson; // export's --format
    RunQuery query;
    std::vector<std::string> words; // what is not an option
};

// The ordered JSON type keeps keys in the order they were added, so the output reads in the order
// the builders chose. The line end is added here because dump writes none.
std::string Dumped(const nlohmann::ordered_json& j) {
    // A path of a foreign file system may not be UTF-8: its bytes become U+FFFD, never an
    // exception.
    return j.dump(4, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// Gives nothing when all arguments were read, or the exit status once a message has been printed.
// The subcommand is needed for the messages and because --format takes different values for
// export. An option given twice keeps its last value.
std::optional<int> ReadOptions(const std::string& sub, const tool::Args& args, Options& o) {
    // Starts at 1 because args[0] is the subcommand itself.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        // Taking a value moves i on to it, so the loop's own increment then steps past it and the
        // value is not read again as an option or a word. It is taken whatever it looks like, even
        // with leading dashes.
        const auto value = [&]() -> std::optional<std::string> {
            if (!hasValue)
                return std::nullopt;
            return args[++i];
        };
        if (a == "--database" || a == "--sample" || a == "--since" || a == "--until" ||
            a == "--method" || a == "--text" || a == "--limit" || a == "--format") {
            const std::optional<std::string> v = value();
            if (!v)
                return tool::UsageError("history " + sub + ": " + a + " takes a value");
            if (a == "--database")
                o.database = *v;
            else if (a == "--sample")
                o.query.sample = *v;
            else if (a == "--method")
                o.query.method = *v;
            else if (a == "--text")
                o.query.text = *v;
            else if (a == "--since" || a == "--until") {
                // A date (2027-01-03) or a time in the history's own form.
                const bool date = v->size() >= 10 && (*v)[4] == '-' && (*v)[7] == '-' &&
                                  v->find_first_not_of("0123456789-T:.Z") == std::string::npos;
                // The length is tested first so that positions 4 and 7 exist. 2027-01-03 passes
                // with its 10 characters; 3.1.2027 has only 8 and is refused before either
                // position is looked at.
                if (!date)
                    return tool::UsageError(a + " takes a date, e.g. 2027-01-03");
                (a == "--since" ? o.query.since : o.query.until) = *v;
            } else if (a == "--limit") {
                const std::optional<double> n = ReadPointNumber(*v);
                // The round trip through long drops a fraction, so 2.5 comes back as 2, differs
                // and is refused. Zero and negative numbers fail the test before it.
                if (!n || *n < 1 || *n != static_cast<double>(static_cast<long>(*n)))
                    return tool::UsageError("--limit takes a whole number of runs");
                o.query.limit = static_cast<std::int64_t>(*n);
            } else if (sub == "export") {
                // The value is checked against the subcommand's own pair: export has no text form,
                // and the others have no CSV.
                if (*v != "csv" && *v != "json")
                    return tool::UsageError("history export: --format is 'csv' or 'json'");
                o.csvOrJson = *v;
            } else {
                if (*v != "text" && *v != "json")
                    return tool::UsageError("history " + sub + ": --format is 'text' or 'json'");
                o.json = *v == "json";
            }
        } else if (a == "--server") {
            o.server = true;
        } else if (a.starts_with("--")) {
            return tool::UsageError("history " + sub + ": unexpected '" + a + "'");
        } else {
            // Words are only collected here. Whether a subcommand may have them, and how many, is
            // decided in RunHistory, Show and Import.
            o.words.push_back(a);
        }
    }
    return std::nullopt;
}

// The store the options name, or nullptr after the message.
std::unique_ptr<Store> OpenStore(const Options& o) {
    // Both database constructors and the ini lookup run inside this block, so an exception from
    // them becomes one input-error line and nullptr, and RunHistory only has to turn nullptr into
    // an exit status.
    try {
        if (!o.server) {
            // Tested before the database is opened, so a mistyped --database or the wrong working
            // folder is reported as such instead of being handed to SqliteDatabase.
            if (!std::filesystem::exists(o.database)) {
                tool::InputError(o.database + ": no history here (it is made by the first run "
                                              "recorded, or by history import)");
                return nullptr;
            }
            return std::make_unique<Store>(std::make_unique<SqliteDatabase>(o.database));
        }
        const std::optional<std::string> server = IniValue("velmora.ini", "history/server");
        // A missing key and a key with an empty value count alike as no server, the same reading
        // Import gives them through value_or.
        if (!server || server->empty()) {
            tool::InputError("velmora.ini: no history/server is named");
            return nullptr;
        }
        return std::make_unique<Store>(std::make_unique<PostgresDatabase>(*server));
    } catch (const std::exception& e) {
        tool::InputError(e.what());
        return nullptr;
    }
}

// Enough of a key to tell runs apart by eye in a list; show accepts the start of a key. A key
// shorter than 8 characters comes back whole.
std::string Short(const std::string& key) {
    return key.substr(0, 8);
}

// Serves both list and search, which differ only in name here: the filters in the query apply to
// either.
int ListRuns(Store& store, const Options& o) {
    const std::vector<RunSummary> runs = store.Runs(o.query);
    if (o.json) {
        // Made as an array explicitly so that no matching runs print as an empty list; a default
        // JSON value would print as null.
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const RunSummary& r : runs)
            list.push_back(SummaryJson(r));
        return tool::WriteOut(Dumped(list));
    }
    std::string out;
    for (const RunSummary& r : runs) {
        // The optional flag has three states: without a value the run has no curve to judge,
        // otherwise the flag says whether the curve was accepted. The outer test must come first,
        // since the inner one dereferences it.
        const std::string accepted =
            r.accepted ? (*r.accepted ? "accepted" : "not accepted") : "no curve";
        // Keeps the first 19 characters of the time, the length of a date and time to the second
        // such as 2027-01-03T10:15:00, and drops what follows.
        out += r.savedAt.substr(0, 19) + "  " + Short(r.id) + "  " + r.operatorName + "  " +
               (r.method.empty() ? "-" : r.method) + "  " + std::to_string(r.samples) + " rows, " +
               accepted + "  " + r.path + "\n";
    }
    return tool::WriteOut(out);
}

int Show(Store& store, const Options& o) {
    if (o.words.size() != 1)
        return tool::UsageError("history show takes one run (its key, the start of it, or its "
                                "file's path)");
    std::string why;
    // The word is tried as given first, so a key or the start of one wins over a file of the same
    // name in the current folder.
    std::string id = store.FindRun(o.words[0], why);
    // A file named as the shell completes it: the history keeps its whole path.
    std::error_code ec;
    // The error code overload keeps a word that cannot be examined as a path from throwing; it
    // just counts as no file. The path is then made absolute and normal exactly as Import does
    // before recording, so both spellings meet.
    if (id.empty() && std::filesystem::is_regular_file(o.words[0], ec))
        id = store.FindRun(std::filesystem::absolute(o.words[0]).lexically_normal().string(), why);
    if (id.empty())
        return tool::InputError(why);
    // Looked up again by the full key, as FindRun gives only the key. The run may have no entry by
    // now, hence the second check.
    const std::optional<RunEntry> run = store.LoadRun(id);
    if (!run)
        return tool::InputError("run " + id + " is gone from the history");
    return tool::WriteOut(Dumped(RunWithEventsJson(store, *run)));
}

// The findings go to standard output and the closing count to standard error, so a script can keep
// the list while the exit status alone tells whether the trail holds.
int Verified(Store& store) {
    const std::vector<std::string> problems = Verify(store);
    const std::string name = store.db().Name();
    if (problems.empty()) {
        std::printf("%s: %lld events, every record as it was recorded\n", name.c_str(),
                    static_cast<long long>(store.EventCount()));
        return tool::exitOk;
    }
    for (const std::string& p : problems)
        std::printf("%s: %s\n", name.c_str(), p.c_str());
    std::fprintf(stderr, "velmora-tool: %s: %zu records changed or removed\n", name.c_str(),
                 problems.size());
    return tool::exitBadInput;
}

// The run's results and curve, by the same code as velmora-tool quantify at the settings its
// sidecar holds (the program's peak settings where it holds none): by its injections when it
// has run1.injections.csv, off the stored curve its list names. A run whose peaks cannot be
// measured, whose injections or curve cannot be read, or whose settings exclude peaks it does
// not have, is recorded without them, with a warning: its file and rows are still worth
// recording.
void Quantified(const std::string& file, RunEntry& run) {
    using namespace quantification;
    // Without a sample list there is nothing to quantify, and the run is left as it is. LoadRun
    // gives a value only when it fails, so a true second operand also means no results.
    std::optional<tool::LoadedRun> loaded;
    const std::string listFile = SampleListFileName(file);
    const SampleListLoad list = LoadSampleList(listFile);
    if (!list.list || tool::LoadRun(file, loaded))
        return;
    const auto unrecorded = [&](const std::string& why) {
        std::fprintf(stderr, "velmora-tool: warning: %s: no results recorded: %s\n", file.c_str(),
                     why.c_str());
    };
    // The settings are completed in a fixed order: what the sidecar holds, then MeasureAsCurve
    // when there is a curve, and last the program's defaults for whatever is still unset.
    QuantifySettings settings = LoadSettings(SettingsFileName(file), QuantifySettings{})
                                    .settings.value_or(QuantifySettings{});
    InjectionsLoad injections = LoadInjections(InjectionsFileName(file));
    // Only a failed read stops here. With no injections and no failure the work goes on, and the
    // choice at the end falls to plain Quantify.
    if (injections.status == ReadStatus::Failed)
        return unrecorded(injections.error);
    const std::string curveFile = CurvePath(list.list->curve, listFile);
    std::optional<StoredCurve> curve;
    // An empty path means the list names no curve; the run is then quantified with a null curve
    // pointer.
    if (!curveFile.empty()) {
        auto read = LoadStoredCurve(curveFile);
        if (!read.value)
            return unrecorded(read.status == ReadStatus::Missing
                                  ? curveFile + ": no such calibration curve"
                                  : read.error);
        curve = std::move(read.value);
        MeasureAsCurve(settings, *curve);
    }
    const tool::PeakOptions options;
    // After these three lines each optional holds a value, which MeasureAsSettingsSay relies on:
    // it calls value() on them and would throw on an empty one. They must stay after
    // MeasureAsCurve, which would otherwise find the defaults already filled in.
    settings.peakWidth = settings.peakWidth.value_or(options.width.value());
    settings.cutOffLevel = settings.cutOffLevel.value_or(options.cutOff.value());
    settings.method = settings.method.value_or(options.method);
    std::string error;
    std::vector<MeasuredPeak> peaks;
    if (!tool::MeasureAsSettingsSay(*loaded, options, settings, peaks, error))
        return unrecorded(error);
    // The exclusions are indexes from 0, while the message counts from 1: index 3 in a run with 3
    // peaks is reported as peak 4. Checked before quantifying so that no index past the end gets
    // through.
    for (std::size_t p : settings.excludedPeaks)
        if (p >= peaks.size()) {
            std::fprintf(stderr,
                         "velmora-tool: warning: %s: no results recorded: its settings exclude "
                         "peak %zu, but it has %zu peaks\n",
                         file.c_str(), p + 1, peaks.size());
            return;
        }
    // Points into the local optional, so it is valid only until this function returns.
    const StoredCurve* stored = curve ? &*curve : nullptr;
    AddQuantification(run, injections.injections
                               ? QuantifyByInjection(peaks, *list.list, settings,
                                                     *injections.injections, stored, curveFile)
                               : Quantify(peaks, *list.list, settings, stored, curveFile));
}

// Works in three passes: read and quantify all files, find those already recorded, then record the
// rest. A file that cannot be read therefore ends the command before anything is written.
int Import(const Options& o) {
    if (o.server)
        return tool::UsageError("history import writes the local store; the server gets the "
                                "runs from it when velmora.ini names one");
    if (o.words.empty())
        return tool::UsageError("history import takes data files");
    std::vector<RunEntry> runs;
    for (const std::string& file : o.words) {
        std::string error;
        std::optional<RunEntry> run = RunFromFile(file, error);
        if (!run)
            return tool::InputError(error);
        // Show looks files up by this same absolute, normalised form; changing one without the
        // other would break finding a run by its file.
        run->path = std::filesystem::absolute(file).lexically_normal().string();
        if (!run->samples.empty())
            Quantified(file, *run);
        runs.push_back(std::move(*run));
    }
    WriterOptions options;
    options.localPath = o.database;
    options.server = IniValue("velmora.ini", "history/server").value_or("");
    std::vector<std::string> known;
    // With no store yet there is nothing to compare with, and known stays empty until the resize
    // below. The Store lives only inside the try block, so it is closed before the writer opens.
    if (std::filesystem::exists(o.database)) {
        try {
            Store store(std::make_unique<SqliteDatabase>(o.database));
            for (const RunEntry& run : runs) {
                const std::vector<std::string> ids = store.RunsWithHash(run.sha256);
                // One entry is added per run, empty for a new one, which keeps known, runs and
                // o.words in step by index.
                known.push_back(ids.empty() ? std::string() : ids.front());
            }
        } catch (const std::exception& e) {
            return tool::InputError(e.what());
        }
    }
    // Fills in empty entries when the store did not exist, and changes nothing when it did.
    known.resize(runs.size());
    // The same bytes named twice on the command line are one run.
    for (std::size_t i = 0; i < runs.size(); ++i)
        for (std::size_t k = 0; k < i && known[i].empty(); ++k)
            if (runs[k].sha256 == runs[i].sha256)
                known[i] = "of " + o.words[k];
    // Recording and writing are separate steps: Record hands over each run, and the wait after the
    // loop tells whether all were written.
    HistoryWriter writer(options);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (!known[i].empty()) {
            std::printf("%s: in the history already, as the run %s\n", o.words[i].c_str(),
                        known[i].c_str());
            continue;
        }
        const std::string id = writer.Record(runs[i], "run imported");
        std::printf("%s: recorded as run %s\n", o.words[i].c_str(), id.c_str());
    }
    using namespace std::chrono_literals;
    // The longer wait applies when only the local file has to be written; with a server named, the
    // command gives up sooner, since records still waiting for it are not an error.
    const bool written = writer.WaitUntilWritten(options.server.empty() ? 60s : 15s);
    const std::optional<std::string> problem = writer.Problem();
    // Runs left unwritten with no server named mean the import failed. With a server, the same
    // state only gives the note below and the exit status stays good.
    if (!written && writer.Waiting() > 0 && options.server.empty())
        return tool::InputError(problem.value_or(o.database + ": the runs were not recorded"));
    if (!written && writer.Waiting() > 0)
        std::fprintf(stderr, "velmora-tool: %lld records wait for the history server (%s)\n",
                     static_cast<long long>(writer.Waiting()), problem.value_or("").c_str());
    return tool::exitOk;
}

// The subcommand is checked before the options because ReadOptions uses it to judge --format and
// to word its messages.
int RunHistory(const tool::Args& args) {
    const std::string sub = args.empty() ? std::string() : args[0];
    if (sub != "list" && sub != "show" && sub != "search" && sub != "export" && sub != "import" &&
        sub != "verify")
        return tool::UsageError("history takes list, show, search, export, import or verify");
    Options o;
    if (const auto failed = ReadOptions(sub, args, o))
        return *failed;
    // Leaves before OpenStore, which refuses a database that does not exist, whereas an import may
    // be what creates it.
    if (sub == "import")
        return Import(o);
    if (sub != "show" && !o.words.empty())
        return tool::UsageError("history " + sub + ": unexpected '" + o.words[0] + "'");
    if (sub == "export" && o.csvOrJson.empty())
        return tool::UsageError("history export takes --format csv|json");
    const std::unique_ptr<Store> store = OpenStore(o);
    if (!store)
        return tool::exitBadInput;
    // Covers what the store throws while it is being read; OpenStore has already dealt with
    // failures to open.
    try {
        if (sub == "list" || sub == "search")
            return ListRuns(*store, o);
        if (sub == "show")
            return Show(*store, o);
        if (sub == "export")
            return tool::WriteOut(o.csvOrJson == "csv" ? ExportCsv(*store)
                                                       : Dumped(ExportJson(*store)));
        return Verified(*store);
    } catch (const std::exception& e) {
        return tool::InputError(e.what());
    }
}

// Kept by hand beside ReadOptions and the usage lines below, so a new option has to be added in
// all three places.
const char* const help =
    "The run history: every run saved, with its samples and results, every printout,\n"
    "calibration and Config write, each with its audit event.\n"
    "\n"
    "  list                   the runs, newest first (50 unless --limit says)\n"
    "  show RUN               a run with its rows, results, printouts and events (JSON);\n"
    "                         RUN is its key, the start of it, or its file's path\n"
    "  search                 the runs that match every option given:\n"
    "    --sample NAME        a sample row of this name (any case)\n"
    "    --since DATE, --until DATE\n"
    "                         saved from, up to (a date: the whole day), e.g. 2027-01-03\n"
    "    --method NAME        the run's name (Name:)\n"
    "    --text TEXT          in the path, name, operator or parameters\n"
    "  export --format csv|json\n"
    "                         everything: CSV one line per row of a run, JSON every record\n"
    "                         and event\n"
    "  import FILE.fia...     runs saved before the history, with their sample lists,\n"
    "                         quantification settings and the results and curve these give\n"
    "                         (as quantify); a file recorded already is skipped\n"
    "  verify                 whether any record was changed or removed (exit 1 if so)\n"
    "\n"
    "  --format text|json     list and search: lines (default) or JSON\n"
    "  --limit N              list and search: at most N runs\n"
    "  --database FILE        the store (default velmora-history.sqlite here)\n"
    "  --server               the laboratory's server that velmora.ini's history/server\n"
    "                         names, instead of the local store\n";

// Initialised before main runs, so the command is registered by the time RunCommandLine looks for
// it.
const bool registered = tool::Register(
    {"history",
     "history list [--format text|json] [--limit N] [--database FILE] [--server]\n"
     "history show RUN [--database FILE] [--server]\n"
     "history search [--sample NAME] [--since DATE] [--until DATE] [--method NAME] "
     "[--text TEXT]\n"
     "                 [--format text|json] [--limit N] [--database FILE] [--server]\n"
     "history export --format csv|json [--database FILE] [--server]\n"
     "history import FILE.fia... [--database FILE]\n"
     "history verify [--database FILE] [--server]",
     &RunHistory, help});

} // namespace

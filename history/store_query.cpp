// The store's searches: the runs newest first by what the History list and velmora-tool
// history search ask, the file records, a run named on a command line.
#include "history/store.h"

namespace history {

namespace {

// A LIKE pattern that finds `text` anywhere, its own % and _ taken literally.
std::string Containing(const std::string& text) {
    // Only A to Z are lowered here, to match the lower() that Runs puts around the columns. The
    // text 50%_A becomes %50\%\_a%, which needs the ESCAPE clause in the query to be read
    // correctly.
    std::string pattern = "%";
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\')
            pattern.push_back('\\');
        pattern.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    }
    return pattern + "%";
}

} // namespace

std::vector<RunSummary> Store::Runs(const RunQuery& query) {
    // The condition that is always true lets every filter below start with AND, whichever of them
    // comes first.
    std::string sql = "SELECT r.id, r.saved_at, r.recorded_at, r.operator, r.host, r.path, "
                      "r.sha256, r.method, r.instrument, r.accepted, (SELECT COUNT(*) FROM "
                      "samples s WHERE s.run_id = r.id) FROM runs r WHERE 1 = 1";
    std::vector<Value> params;
    // Stores the value and gives back its placeholder, so the numbers follow the filters really in
    // use: with a sample and a method given, they are $1 and $2, and the limit is $3. User text
    // thus reaches the database as a parameter and never as part of the SQL.
    const auto param = [&](Value v) {
        params.push_back(std::move(v));
        return "$" + std::to_string(params.size());
    };
    if (!query.sample.empty())
        sql += " AND r.id IN (SELECT run_id FROM samples WHERE lower(name) = lower(" +
               param(Text(query.sample)) + "))";
    // Times are compared as text, which works while they share one layout from year down to
    // second. A bare date sorts before any time on that day, so it needs no completion here.
    if (!query.since.empty())
        sql += " AND r.saved_at >= " + param(Text(query.since));
    if (!query.until.empty()) {
        // A date alone is the whole day.
        const std::string until =
            query.until.size() == 10 ? query.until + "T23:59:59.999Z" : query.until;
        sql += " AND r.saved_at <= " + param(Text(until));
    }
    if (!query.method.empty())
        sql += " AND lower(r.method) = lower(" + param(Text(query.method)) + ")";
    if (!query.text.empty()) {
        // One parameter serves all four columns, since a placeholder may be repeated in a
        // statement.
        const std::string p = param(Text(Containing(query.text)));
        sql += " AND (lower(r.path) LIKE " + p + " ESCAPE '\\' OR lower(r.method) LIKE " + p +
               " ESCAPE '\\' OR lower(r.operator) LIKE " + p +
               " ESCAPE '\\' OR lower(r.parameters) LIKE " + p + " ESCAPE '\\')";
    }
    // The id settles the order of runs saved at the same time; without it, pages fetched by offset
    // could repeat or miss a run.
    sql += " ORDER BY r.saved_at DESC, r.id DESC";
    if (query.limit >= 0)
        sql += " LIMIT " + param(Integer(query.limit));
    // An offset without a limit is SQL neither dialect shares (SQLite wants LIMIT -1,
    // PostgreSQL LIMIT ALL): the whole list starts at the first run.
    if (query.limit >= 0 && query.offset > 0)
        sql += " OFFSET " + param(Integer(query.offset));
    std::vector<RunSummary> runs;
    for (const Row& r : db_->Query(sql, params)) {
        RunSummary s;
        // Nine texts for columns 0 to 8 of the SELECT; accepted is column 9, where NULL leaves it
        // empty, and the sample count is column 10.
        std::string* texts[] = {&s.id,   &s.savedAt, &s.recordedAt, &s.operatorName, &s.host,
                                &s.path, &s.sha256,  &s.method,     &s.instrument};
        for (std::size_t i = 0; i < std::size(texts); ++i)
            *texts[i] = AsText(r[i]);
        if (!std::holds_alternative<std::monostate>(r[9]))
            s.accepted = AsInteger(r[9]) != 0;
        s.samples = AsInteger(r[10]);
        runs.push_back(std::move(s));
    }
    return runs;
}

std::vector<FileEntry> Store::Files(const std::string& runId) {
    std::vector<FileEntry> files;
    const std::string sql = "SELECT id, kind, recorded_at, operator, host, path, run_id, "
                            "details FROM records" +
                            std::string(runId.empty() ? "" : " WHERE run_id = $1") +
                            " ORDER BY recorded_at, id";
    // The run id is passed even when it is empty and the statement has no $1 to take it.
    for (const Row& r : db_->Query(sql, {Text(runId)}))
        files.push_back(FileEntry{AsText(r[0]), AsText(r[1]), AsText(r[2]), AsText(r[3]),
                                  AsText(r[4]), AsText(r[5]), AsText(r[6]), AsText(r[7])});
    return files;
}

std::vector<std::string> Store::RunsWithHash(const std::string& sha256) {
    std::vector<std::string> ids;
    for (const Row& r :
         db_->Query("SELECT id FROM runs WHERE sha256 = $1 ORDER BY saved_at, id", {Text(sha256)}))
        ids.push_back(AsText(r[0]));
    return ids;
}

std::string Store::FindRun(const std::string& name, std::string& why) {
    if (name.empty()) {
        why = "no run named";
        return {};
    }
    // A full key wins over the other readings of the name, so a key is found even if it is also
    // the start of a longer one.
    if (!db_->Query("SELECT id FROM runs WHERE id = $1", {Text(name)}).empty())
        return name;
    // Only names made of lowercase hexadecimal digits and dashes can start a key; others go
    // straight to the search by path.
    if (name.size() >= 4 && name.find_first_not_of("0123456789abcdef-") == std::string::npos) {
        // The range stands for "starts with": 0x7f sorts after the digits, letters and dash of a
        // key, so "ab12" finds keys from "ab12" up to "ab12" with anything after it. Two rows are
        // enough to tell a unique start from an ambiguous one.
        const std::vector<Row> rows =
            db_->Query("SELECT id FROM runs WHERE id >= $1 AND id < $2 ORDER BY id LIMIT 2",
                       {Text(name), Text(name + "\x7f")});
        if (rows.size() == 1)
            return AsText(rows[0][0]);
        if (rows.size() > 1) {
            why = "'" + name + "' starts the keys of several runs; give more of it";
            return {};
        }
    }
    // Also reached when a name that looks like a key starts none, since a file's path may look the
    // same.
    const std::vector<Row> byPath =
        db_->Query("SELECT id FROM runs WHERE path = $1 ORDER BY saved_at DESC, id DESC LIMIT 1",
                   {Text(name)});
    if (!byPath.empty())
        return AsText(byPath[0][0]);
    why = "no run '" + name + "' in the history";
    return {};
}

} // namespace history

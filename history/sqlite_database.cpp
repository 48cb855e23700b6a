/*
 * Runs SQL on one SQLite connection and turns the resulting rows into Values; a failure to open,
 * prepare, bind or step is thrown as a DatabaseError that starts with the path. The constructor
 * opens and configures the connection, then statements with parameters go through Query and plain
 * SQL text, such as the start of a transaction, through Script. The connection is opened without
 * SQLite's own mutex, so two threads must not use one object at the same time.
 */
#include "history/sqlite_database.h"

#include <sqlite3.h>

#include <string_view>

namespace history {

namespace {

// A prepared statement, finalized however its use ends.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

} // namespace

SqliteDatabase::SqliteDatabase(const std::string& path) : path_(path) {
    const int rc =
        sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still gives a handle, which carries the message and has to be
        // closed; without one only the result code can be put into words.
        const std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError(path + ": " + why);
    }
    sqlite3_extended_result_codes(db_, 1);
    // Another program of the user (or velmora-tool) may be writing: wait for it, up to 10 s.
    sqlite3_busy_timeout(db_, 10000);
    try {
        const std::vector<Row> mode = Query("PRAGMA journal_mode=WAL");
        if (mode.empty() || AsText(mode[0][0]) != "wal")
            throw DatabaseError(path + ": the database cannot keep a write-ahead log");
        // Both settings belong to the connection, not to the file, so each opening sets them
        // again.
        Script("PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
    } catch (...) {
        // The destructor does not run when the constructor throws, so the handle is closed here.
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

SqliteDatabase::~SqliteDatabase() {
    sqlite3_close(db_);
}

void SqliteDatabase::Fail(const std::string& what) const {
    throw DatabaseError(path_ + ": " + what + ": " + sqlite3_errmsg(db_));
}

std::vector<Row> SqliteDatabase::Query(const std::string& sql, const std::vector<Value>& params) {
    Statement s;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &s.stmt, nullptr) !=
        SQLITE_OK)
        Fail("cannot prepare '" + sql.substr(0, 60) + "'");
    for (std::size_t i = 0; i < params.size(); ++i) {
        // "$1" is a named parameter to SQLite: bind each by its name.
        const std::string name = "$" + std::to_string(i + 1);
        const int at = sqlite3_bind_parameter_index(s.stmt, name.c_str());
        if (at == 0)
            continue; // a statement that does not use every parameter given
        const Value& v = params[i];
        int rc = SQLITE_OK;
        if (const auto* text = std::get_if<std::string>(&v))
            rc = sqlite3_bind_text(s.stmt, at, text->data(), static_cast<int>(text->size()),
                                   SQLITE_TRANSIENT);
        else if (const auto* integer = std::get_if<std::int64_t>(&v))
            rc = sqlite3_bind_int64(s.stmt, at, *integer);
        else if (const auto* real = std::get_if<double>(&v))
            rc = sqlite3_bind_double(s.stmt, at, *real);
        else
            rc = sqlite3_bind_null(s.stmt, at);
        if (rc != SQLITE_OK)
            Fail("cannot bind " + name);
    }
    // All rows are copied out and the statement is finalized before the caller gets them, so no
    // open cursor is left to disturb a later write or commit.
    std::vector<Row> rows;
    for (;;) {
        const int rc = sqlite3_step(s.stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            Fail("'" + sql.substr(0, 60) + "' failed");
        const int n = sqlite3_column_count(s.stmt);
        Row row;
        row.reserve(static_cast<std::size_t>(n));
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(s.stmt, c)) {
            case SQLITE_INTEGER:
                row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(s.stmt, c)));
                break;
            case SQLITE_FLOAT:
                row.emplace_back(sqlite3_column_double(s.stmt, c));
                break;
            case SQLITE_NULL:
                row.emplace_back();
                break;
            default: {
                // Text and blobs both come here. The text is asked for first because that call may
                // convert the value, and the byte count must be that of the converted form.
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, c));
                row.emplace_back(std::string(
                    text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s.stmt, c))));
            }
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void SqliteDatabase::Script(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string why = error ? error : "failed";
        sqlite3_free(error);
        throw DatabaseError(path_ + ": " + why);
    }
}

void SqliteDatabase::BeginWrite() {
    // IMMEDIATE takes the write lock now, not at the first write, so what the transaction reads
    // before it writes cannot be changed by another program in between.
    Script("BEGIN IMMEDIATE");
}

void SqliteDatabase::Begin() {
    Script("BEGIN IMMEDIATE");
}

void SqliteDatabase::Rollback() noexcept {
    // Autocommit is on when no transaction is open, as after a BEGIN that failed or an error on
    // which SQLite rolled back by itself; there is nothing to undo then.
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool SqliteDatabase::TableExists(const std::string& name) {
    return !Query("SELECT name FROM sqlite_master WHERE type = 'table' AND name = $1", {Text(name)})
                .empty();
}

std::string SqliteDatabase::IntegrityCheck() {
    std::string said;
    // A damaged file can give several rows, one per problem.
    for (const Row& row : Query("PRAGMA integrity_check"))
        said += (said.empty() ? "" : "; ") + AsText(row[0]);
    return said;
}

} // namespace history

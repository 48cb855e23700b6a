#include "history/postgres_database.h"

#include <libpq-fe.h>

#include <memory>

namespace history {

namespace {

// libpq's messages end in a line end and may run over several lines: one line for ours.
std::string OneLine(std::string why) {
    for (char& c : why)
        if (c == '\n' || c == '\t')
            c = ' ';
    while (!why.empty() && why.back() == ' ')
        why.pop_back();
    std::string out;
    for (char c : why)
        if (c != ' ' || out.empty() || out.back() != ' ')
            out.push_back(c);
    return out;
}

struct Result {
    PGresult* result;
    ~Result() { PQclear(result); }
};

// The 'name' of the server for messages: its host and database, never the whole string.
std::string ServerName(PGconn* conn) {
    const char* host = PQhost(conn);
    const char* db = PQdb(conn);
    return std::string("the history server ") + (host ? host : "") + "/" + (db ? db : "");
}

// Advisory locks, the same numbers in every program: the migration's and the events'. An
// advisory lock needs no right on a table, so a laboratory may grant its benches no more than
// SELECT and INSERT on the history (LOCK TABLE would need UPDATE or DELETE).
constexpr const char* migrationLock = "SELECT pg_advisory_xact_lock(7306515)";
constexpr const char* eventsLock = "SELECT pg_advisory_xact_lock(7306516)";

} // namespace

std::string ConnectionStringProblem(const std::string& connection) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(connection.c_str(), &error);
    if (!options) {
        const std::string why = OneLine(error ? error : "it cannot be read");
        PQfreemem(error);
        return "history/server is not a connection string: " + why;
    }
    std::string problem;
    for (PQconninfoOption* o = options; o->keyword; ++o)
        if (std::string(o->keyword) == "password" && o->val && *o->val)
            problem = "history/server holds a password; keep it in ~/.pgpass or a service file "
                      "instead";
    PQconninfoFree(options);
    return problem;
}

PostgresDatabase::PostgresDatabase(const std::string& connection, int timeoutSeconds) {
    if (const std::string problem = ConnectionStringProblem(connection); !problem.empty())
        throw DatabaseError(problem);
    const std::string timeout = std::to_string(timeoutSeconds);
    // The string is expanded in place of dbname and overrides what comes before it: a
    // timeout or application name of its own wins over ours.
    const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* values[] = {timeout.c_str(), "velmora", connection.c_str(), nullptr};
    conn_ = PQconnectdbParams(keys, values, 1);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        const std::string why = OneLine(conn_ ? PQerrorMessage(conn_) : "out of memory");
        PQfinish(conn_);
        conn_ = nullptr;
        throw DatabaseError("the history server cannot be reached: " + why, true);
    }
    name_ = ServerName(conn_);
    // Answers in the same words whatever the server's language, and no notices on stderr.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
    Script("SET client_min_messages = warning; SET client_encoding = 'UTF8'");
}

PostgresDatabase::~PostgresDatabase() {
    PQfinish(conn_);
}

void PostgresDatabase::Fail(const std::string& what) {
    const std::string why = OneLine(PQerrorMessage(conn_));
    throw DatabaseError(name_ + ": " + what + ": " + why, PQstatus(conn_) != CONNECTION_OK);
}

std::vector<Row> PostgresDatabase::Query(const std::string& sql, const std::vector<Value>& params) {
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    for (std::size_t i = 0; i < params.size(); ++i)
        if (!std::holds_alternative<std::monostate>(params[i])) {
            // Reals go as their shortest round-trip decimals, which float8in reads exactly.
            texts[i] = AsText(params[i]);
            values[i] = texts[i].c_str();
        }
    // Parameters the statement does not use are left off (PostgreSQL refuses them).
    int used = 0;
    for (std::size_t i = params.size(); i > 0; --i)
        if (sql.find("$" + std::to_string(i)) != std::string::npos) {
            used = static_cast<int>(i);
            break;
        }
    Result r{PQexecParams(conn_, sql.c_str(), used, nullptr, values.data(), nullptr, nullptr, 0)};
    const ExecStatusType status = PQresultStatus(r.result);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        Fail("'" + sql.substr(0, 60) + "' failed");
    std::vector<Row> rows;
    const int n = PQntuples(r.result), columns = PQnfields(r.result);
    rows.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        Row row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c)
            if (PQgetisnull(r.result, i, c))
                row.emplace_back();
            else
                row.emplace_back(
                    std::string(PQgetvalue(r.result, i, c),
                                static_cast<std::size_t>(PQgetlength(r.result, i, c))));
        rows.push_back(std::move(row));
    }
    return rows;
}

void PostgresDatabase::Script(const std::string& sql) {
    Result r{PQexec(conn_, sql.c_str())};
    const ExecStatusType status = PQresultStatus(r.result);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        Fail("the statements failed");
}

void PostgresDatabase::BeginWrite() {
    // Programs on several machines append at once: the events are chained one after the
    // other, so one writer at a time holds them (readers go on reading).
    Script(std::string("BEGIN; ") + eventsLock);
}

void PostgresDatabase::Begin() {
    Script(std::string("BEGIN; ") + migrationLock);
}

void PostgresDatabase::Rollback() noexcept {
    if (PQtransactionStatus(conn_) != PQTRANS_IDLE) {
        PGresult* r = PQexec(conn_, "ROLLBACK");
        PQclear(r);
    }
}

bool PostgresDatabase::TableExists(const std::string& name) {
    return !Query("SELECT 1 FROM information_schema.tables WHERE table_schema = "
                  "current_schema() AND table_name = $1",
                  {Text(name)})
                .empty();
}

} // namespace history

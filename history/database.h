#pragma once
// The one thing the history needs of a database: statements with parameters, rows back, and
// the database's own transactions. SQLite (the local store) and PostgreSQL (a laboratory's
// server) both stand behind it, so the schema, its migrations, the records and the audit
// trail are written once, in SQL both understand ($1, $2, ... for the parameters).
//
// Every failure is a DatabaseError with the database's own message; nothing is dropped.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace history {

class DatabaseError : public std::runtime_error {
public:
    // `unreachable`: the server could not be reached or the connection went (try again
    // later), as against a statement the database refused.
    DatabaseError(const std::string& what, bool unreachable = false)
        : std::runtime_error(what), unreachable_(unreachable) {}
    bool unreachable() const { return unreachable_; }

private:
    bool unreachable_;
};

// A parameter or a column: SQL NULL, an integer, a real (kept exactly), a text.
using Value = std::variant<std::monostate, std::int64_t, double, std::string>;
Value Text(const std::string& text);
Value Real(const std::optional<double>& value); // NULL without a value
Value Integer(std::int64_t value);

// Reading a column back, whichever way the database gave it (PostgreSQL gives text).
std::string AsText(const Value& value);
std::optional<double> AsReal(const Value& value);
std::int64_t AsInteger(const Value& value);
// The shortest decimal that reads back to the same double (std::to_chars, no locale).
std::string ShortestReal(double value);

using Row = std::vector<Value>;

// One connection to one database, so never copied.
class Database {
public:
    Database() = default;
    virtual ~Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    virtual std::vector<Row> Query(const std::string& sql,
                                   const std::vector<Value>& params = {}) = 0;
    // A statement whose rows, if any, are not wanted.
    void Exec(const std::string& sql, const std::vector<Value>& params = {}) { Query(sql, params); }
    // A transaction that writes the audit trail: SQLite's BEGIN IMMEDIATE, PostgreSQL's
    // BEGIN with the events table locked, so that two writers never chain to one event.
    virtual void BeginWrite() = 0;
    virtual void Begin() = 0; // a transaction of the schema's migration
    void Commit() { Script("COMMIT"); }
    virtual void Rollback() noexcept = 0;
    // Several statements without parameters (a migration step).
    virtual void Script(const std::string& sql) = 0;
    virtual bool TableExists(const std::string& name) = 0;
    virtual std::string Name() const = 0; // the file, or the server's name, for messages
};

} // namespace history

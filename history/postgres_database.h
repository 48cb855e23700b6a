#pragma once
// A laboratory's history server: PostgreSQL through libpq, with the connection string that
// velmora.ini's history/server gives ("host=db.lab.example dbname=velmora user=bench3").
// libpq finds the password itself, in ~/.pgpass (or PGPASSFILE) or in the service file that
// a "service=..." names, and negotiates TLS as the server asks (sslmode "prefer" by default,
// "require" or "verify-full" when the string says so): the program never keeps a password.

#include <string>

#include "history/database.h"

struct pg_conn;

namespace history {

// A connection string that carries a password: refused, so that none is ever kept in
// velmora.ini. Gives the reason, empty when the string is fit.
std::string ConnectionStringProblem(const std::string& connection);

class PostgresDatabase : public Database {
public:
    // Connects (within `timeoutSeconds`); throws DatabaseError, unreachable() when the server
    // did not answer.
    explicit PostgresDatabase(const std::string& connection, int timeoutSeconds = 10);
    ~PostgresDatabase() override;

    std::vector<Row> Query(const std::string& sql, const std::vector<Value>& params = {}) override;
    void BeginWrite() override;
    void Begin() override;
    void Rollback() noexcept override;
    void Script(const std::string& sql) override;
    bool TableExists(const std::string& name) override;
    std::string Name() const override { return name_; }

private:
    [[noreturn]] void Fail(const std::string& what);
    std::string name_;
    pg_conn* conn_ = nullptr;
};

} // namespace history

#pragma once
// The local history store's database: one SQLite file, in WAL mode (a reader never waits
// for the writer, and a write is one append to the log), synchronous=FULL so that a committed
// record is on the disk when the commit returns, and a busy timeout so that two programs
// sharing the file wait for each other instead of failing.

#include <memory>
#include <string>

#include "history/database.h"

struct sqlite3;

namespace history {

class SqliteDatabase : public Database {
public:
    // Opens (making it when missing) the file; throws DatabaseError naming it.
    explicit SqliteDatabase(const std::string& path);
    ~SqliteDatabase() override;

    std::vector<Row> Query(const std::string& sql, const std::vector<Value>& params = {}) override;
    void BeginWrite() override;
    void Begin() override;
    void Rollback() noexcept override;
    void Script(const std::string& sql) override;
    bool TableExists(const std::string& name) override;
    std::string Name() const override { return path_; }

    // PRAGMA integrity_check's answer: "ok" for a sound file.
    std::string IntegrityCheck();

private:
    [[noreturn]] void Fail(const std::string& what) const;
    std::string path_;
    sqlite3* db_ = nullptr;
};

} // namespace history

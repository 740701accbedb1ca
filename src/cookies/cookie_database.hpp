#pragma once
// One connection to a cookie database, opened so that looking changes
// nothing: the files are checked before SQLite sees them, the connection
// holds the database alone (exclusive locking: no -shm is made, and a browser
// holding it is found at once), and closing it after a problem leaves the
// write-ahead log as it was.

#include "cookies/cookie_jar.hpp"

#include <memory>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace sovex::cookies {

struct DatabaseFailure {
    CookieProblem problem = CookieProblem::failed;
    std::string error;
};

class CookieDatabase final {
public:
    // Opens `path` and checks it: a regular file, not a link (nor its
    // companions), a database SQLite can read whole, with a cookie table.
    static CookieDatabase open(const std::filesystem::path& path);

    CookieDatabase(CookieDatabase&&) noexcept;
    CookieDatabase& operator=(CookieDatabase&&) = delete;
    ~CookieDatabase();

    const std::optional<DatabaseFailure>& failure() const { return failure_; }
    sqlite3* handle() const { return db_.get(); }
    CookieSchema schema() const { return schema_; }
    const char* table() const;
    const char* host_column() const;
    bool in_wal_mode() const { return wal_; }
    // Whether a -journal was beside the database before it was opened.
    bool had_journal() const { return had_journal_; }

    // Runs one statement that returns no rows worth reading; a failure otherwise.
    std::optional<DatabaseFailure> run(const char* sql) const;
    // The failure SQLite's last result `code` means here.
    DatabaseFailure failure_of(int code) const;

    // After a change is committed: the log is folded into the database and
    // removed when the connection closes, as a browser closing it would.
    void finish_log_on_close();

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };
    CookieDatabase() = default;
    void check(const std::filesystem::path& path);

    std::unique_ptr<sqlite3, Closer> db_;
    std::optional<DatabaseFailure> failure_;
    CookieSchema schema_ {};
    bool wal_ = false;
    bool had_journal_ = false;
};

}  // namespace sovex::cookies

namespace sovex::cookies {

// A prepared statement, finalized when it goes.
class Statement final {
public:
    Statement(const CookieDatabase& database, const std::string& sql);
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    std::int64_t integer(int column) const;
    std::string text(int column) const;

private:
    sqlite3_stmt* statement_ = nullptr;
    int prepared_ = 0;
};

}  // namespace sovex::cookies

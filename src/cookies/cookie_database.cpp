#include "cookies/cookie_database.hpp"

#include "platform/platform.hpp"

#include <sqlite3.h>

#include <array>

namespace sovex::cookies {

namespace fs = std::filesystem;

namespace {

// A browser writing its cookies holds the lock for milliseconds; one that is
// running holds it for good. Either way the answer is "locked", soon.
constexpr int BUSY_TIMEOUT_MS = 200;

// SQLite opens these beside the database, links included: none may be a link.
constexpr std::array COMPANIONS {"-wal", "-journal", "-shm"};

fs::path with_suffix(const fs::path& path, const char* suffix)
{
    fs::path companion = path;
    companion += suffix;
    return companion;
}

std::optional<DatabaseFailure> file_problem(const fs::path& path, bool main)
{
    using Kind = platform::EntryKind::Kind;
    const platform::EntryKind entry = platform::entry_kind(path);
    const std::string name = platform::path_to_utf8_lossy(path.filename());
    switch (entry.kind) {
    case Kind::regular:
        return std::nullopt;
    case Kind::missing:
        if (main)
            return DatabaseFailure {CookieProblem::failed, name + ": no such file"};
        return std::nullopt;
    case Kind::link:
        return DatabaseFailure {CookieProblem::link, name + " is a link"};
    case Kind::other:
        return DatabaseFailure {CookieProblem::not_regular, name + " is not a regular file"};
    case Kind::failed:
        break;
    }
    return DatabaseFailure {CookieProblem::failed, name + ": " + entry.error};
}

}  // namespace

void CookieDatabase::Closer::operator()(sqlite3* db) const
{
    ::sqlite3_close(db);
}

CookieDatabase::CookieDatabase(CookieDatabase&&) noexcept = default;
CookieDatabase::~CookieDatabase() = default;

CookieDatabase CookieDatabase::open(const fs::path& path)
{
    CookieDatabase database;
    database.check(path);
    return database;
}

const char* CookieDatabase::table() const
{
    return schema_ == CookieSchema::chromium ? "cookies" : "moz_cookies";
}

const char* CookieDatabase::host_column() const
{
    return schema_ == CookieSchema::chromium ? "host_key" : "host";
}

DatabaseFailure CookieDatabase::failure_of(int code) const
{
    std::string error = db_ ? ::sqlite3_errmsg(db_.get()) : ::sqlite3_errstr(code);
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return {CookieProblem::locked, std::move(error)};
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        // A browser on Windows may open its database shutting every other program out.
        if (db_ && platform::error_means_file_in_use(::sqlite3_system_errno(db_.get())))
            return {CookieProblem::locked, std::move(error)};
        return {CookieProblem::failed, std::move(error)};
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return {CookieProblem::corrupt, std::move(error)};
    default:
        return {CookieProblem::failed, std::move(error)};
    }
}

std::optional<DatabaseFailure> CookieDatabase::run(const char* sql) const
{
    const int code = ::sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
        return failure_of(code);
    return std::nullopt;
}

void CookieDatabase::finish_log_on_close()
{
    ::sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

void CookieDatabase::check(const fs::path& path)
{
    failure_ = file_problem(path, true);
    for (const char* suffix : COMPANIONS) {
        if (!failure_)
            failure_ = file_problem(with_suffix(path, suffix), false);
    }
    if (failure_)
        return;
    std::error_code size_error;
    // SQLite deletes the log of an empty database file; an empty file holds no cookie table anyway.
    if (fs::file_size(path, size_error) == 0 && !size_error) {
        failure_ = DatabaseFailure {CookieProblem::unknown_schema, "the database is empty"};
        return;
    }
    const bool had_log = platform::entry_kind(with_suffix(path, "-wal")).kind == platform::EntryKind::Kind::regular;
    had_journal_ = platform::entry_kind(with_suffix(path, "-journal")).kind == platform::EntryKind::Kind::regular;

    int flags = SQLITE_OPEN_READWRITE;
#ifdef SQLITE_OPEN_NOFOLLOW
    flags |= SQLITE_OPEN_NOFOLLOW;
#endif
    sqlite3* raw = nullptr;
    const int opened = ::sqlite3_open_v2(platform::path_to_utf8(path).c_str(), &raw, flags, nullptr);
    db_.reset(raw);
    if (opened != SQLITE_OK) {
        failure_ = failure_of(opened);
        return;
    }
    ::sqlite3_extended_result_codes(raw, 1);
    ::sqlite3_busy_timeout(raw, BUSY_TIMEOUT_MS);
    // A log that was there stays as it was unless a change is committed; one
    // SQLite makes for a log-mode database is empty and goes at close.
    if (had_log)
        ::sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Held alone from the first read: the log index lives in memory (no
    // -shm), and a browser that has the database open makes this fail now.
    // Temporary data (VACUUM's copy among it) stays in memory too, and so do
    // a transaction's changes until its commit (no spill), so that one rolled
    // back never reaches the log; a cache of up to 32 MiB keeps the pages the
    // check reads for the deletion.
    if ((failure_ = run("PRAGMA locking_mode=EXCLUSIVE; PRAGMA temp_store=MEMORY; PRAGMA cache_spill=OFF;"
                        "PRAGMA cache_size=-32768;"
                        "SELECT count(*) FROM sqlite_schema;")))
        return;
    {
        Statement mode(*this, "PRAGMA journal_mode");
        if (const int step = mode.step(); step != SQLITE_ROW) {
            failure_ = failure_of(step == SQLITE_DONE ? SQLITE_ERROR : step);
            return;
        }
        wal_ = mode.text(0) == "wal";
    }
    {
        Statement quick(*this, "PRAGMA quick_check(1)");
        if (const int step = quick.step(); step != SQLITE_ROW) {
            failure_ = failure_of(step == SQLITE_DONE ? SQLITE_ERROR : step);
            return;
        }
        if (const std::string verdict = quick.text(0); verdict != "ok") {
            failure_ = DatabaseFailure {CookieProblem::corrupt, verdict};
            return;
        }
    }
    const auto has_column = [this](const char* table, const char* column) {
        Statement found(*this, std::string("SELECT 1 FROM pragma_table_info('") + table + "') WHERE name = '" + column + "'");
        return found.step() == SQLITE_ROW;
    };
    if (has_column("cookies", "host_key"))
        schema_ = CookieSchema::chromium;
    else if (has_column("moz_cookies", "host"))
        schema_ = CookieSchema::firefox;
    else
        failure_ = DatabaseFailure {CookieProblem::unknown_schema, "no cookies.host_key nor moz_cookies.host column"};
}

Statement::Statement(const CookieDatabase& database, const std::string& sql)
{
    prepared_ = ::sqlite3_prepare_v2(database.handle(), sql.c_str(), int(sql.size() + 1), &statement_, nullptr);
}

Statement::~Statement()
{
    ::sqlite3_finalize(statement_);
}

int Statement::step()
{
    if (prepared_ != SQLITE_OK)
        return prepared_;
    return ::sqlite3_step(statement_);
}

std::int64_t Statement::integer(int column) const
{
    return ::sqlite3_column_int64(statement_, column);
}

std::string Statement::text(int column) const
{
    const auto* bytes = reinterpret_cast<const char*>(::sqlite3_column_text(statement_, column));
    return bytes ? std::string(bytes, std::size_t(::sqlite3_column_bytes(statement_, column))) : std::string();
}

}  // namespace sovex::cookies

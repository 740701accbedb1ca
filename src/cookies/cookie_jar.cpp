#include "cookies/cookie_jar.hpp"

#include "cookies/cookie_database.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <unordered_set>

namespace sovex::cookies {

namespace {

// Compacting rewrites the whole file; worth it once a quarter of it is free.
constexpr std::int64_t VACUUM_WHEN_FREE_OF = 4;

struct HostCounts {
    std::optional<DatabaseFailure> failure;
    std::vector<CookieSite> sites;
};

HostCounts count_hosts(const CookieDatabase& database)
{
    HostCounts counts;
    Statement rows(database, std::string("SELECT COALESCE(") + database.host_column() + ", ''), count(*) FROM "
                                 + database.table() + " GROUP BY 1");
    int step = SQLITE_ROW;
    while ((step = rows.step()) == SQLITE_ROW)
        counts.sites.push_back({rows.text(0), std::uint64_t(rows.integer(1))});
    if (step != SQLITE_DONE)
        counts.failure = database.failure_of(step);
    return counts;
}

std::optional<std::int64_t> pragma_number(const CookieDatabase& database, const char* pragma)
{
    Statement value(database, std::string("PRAGMA ") + pragma);
    if (value.step() != SQLITE_ROW)
        return std::nullopt;
    return value.integer(0);
}

using HostSet = std::unordered_set<std::string>;

// sovex_refused(host): whether the host is one whose rows go.
void refused_function(sqlite3_context* context, int, sqlite3_value** values)
{
    const auto* refused = static_cast<const HostSet*>(::sqlite3_user_data(context));
    const auto* text = reinterpret_cast<const char*>(::sqlite3_value_text(values[0]));
    const std::string host = text ? std::string(text, std::size_t(::sqlite3_value_bytes(values[0]))) : std::string();
    ::sqlite3_result_int(context, refused->count(host) ? 1 : 0);
}

CookiePrune failed_prune(const DatabaseFailure& failure)
{
    CookiePrune result;
    result.problem = failure.problem;
    result.error = failure.error;
    return result;
}

// Deletes the refused hosts' rows in one transaction, their bytes overwritten.
std::optional<DatabaseFailure> delete_rows(const CookieDatabase& database, const HostSet& refused,
                                           std::uint64_t expected)
{
    sqlite3* db = database.handle();
    const int made = ::sqlite3_create_function_v2(db, "sovex_refused", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                                  const_cast<HostSet*>(&refused), refused_function, nullptr,
                                                  nullptr, nullptr);
    if (made != SQLITE_OK)
        return database.failure_of(made);
    // A rollback-journal database: the journal, which holds the old pages,
    // is emptied at commit and removed afterwards (exclusive locking would
    // otherwise keep it).
    if (!database.in_wal_mode()) {
        if (auto failure = database.run("PRAGMA journal_mode=TRUNCATE"))
            return failure;
    }
    if (auto failure = database.run("PRAGMA secure_delete=ON; BEGIN IMMEDIATE"))
        return failure;
    Statement remove(database, std::string("DELETE FROM ") + database.table() + " WHERE sovex_refused(COALESCE("
                                   + database.host_column() + ", ''))");
    const int step = remove.step();
    std::optional<DatabaseFailure> failure;
    if (step != SQLITE_DONE)
        failure = database.failure_of(step);
    else if (std::uint64_t(::sqlite3_changes64(db)) != expected)
        failure = DatabaseFailure {CookieProblem::failed, "the rows changed while they were deleted"};
    if (!failure)
        failure = database.run("COMMIT");
    if (failure) {
        database.run("ROLLBACK");
        return failure;
    }
    return std::nullopt;
}

// After the commit: a compacted file when that frees enough, and no old page
// left in the log or the journal.
std::optional<DatabaseFailure> settle(CookieDatabase& database)
{
    const auto pages = pragma_number(database, "page_count");
    const auto free_pages = pragma_number(database, "freelist_count");
    if (pages && free_pages && *free_pages * VACUUM_WHEN_FREE_OF >= *pages) {
        if (auto failure = database.run("VACUUM"))
            return failure;
    }
    if (database.in_wal_mode()) {
        if (auto failure = database.run("PRAGMA wal_checkpoint(TRUNCATE)"))
            return failure;
    } else if (auto failure = database.run("PRAGMA journal_mode=DELETE")) {
        return failure;
    }
    database.finish_log_on_close();
    return std::nullopt;
}

}  // namespace

CookieSites read_cookie_sites(const std::filesystem::path& path)
{
    CookieSites result;
    const CookieDatabase database = CookieDatabase::open(path);
    std::optional<DatabaseFailure> failure = database.failure();
    if (!failure)
        failure = database.run("PRAGMA query_only=ON");
    HostCounts counts;
    if (!failure) {
        counts = count_hosts(database);
        failure = counts.failure;
    }
    if (failure) {
        result.problem = failure->problem;
        result.error = failure->error;
        return result;
    }
    result.schema = database.schema();
    result.sites = std::move(counts.sites);
    std::sort(result.sites.begin(), result.sites.end(), [](const CookieSite& a, const CookieSite& b) {
        return a.cookies != b.cookies ? a.cookies > b.cookies : a.host < b.host;
    });
    return result;
}

CookiePrune prune_cookies(const std::filesystem::path& path, const std::function<bool(std::string_view host)>& keep)
{
    CookieDatabase database = CookieDatabase::open(path);
    if (database.failure())
        return failed_prune(*database.failure());
    HostCounts counts = count_hosts(database);
    if (counts.failure)
        return failed_prune(*counts.failure);

    CookiePrune result;
    HostSet refused;
    for (const CookieSite& site : counts.sites) {
        if (keep(site.host)) {
            ++result.kept_sites;
            result.kept_cookies += site.cookies;
        } else {
            ++result.removed_sites;
            result.removed_cookies += site.cookies;
            refused.insert(site.host);
        }
    }
    if (refused.empty())
        return result;
    if (auto failure = delete_rows(database, refused, result.removed_cookies))
        return failed_prune(*failure);
    if (auto failure = settle(database)) {
        // The rows are gone (and overwritten); only the tidying after failed.
        result.problem = failure->problem;
        result.error = failure->error;
    }
    return result;
}

}  // namespace sovex::cookies

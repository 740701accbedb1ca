#include "cookies/cookie_jar.hpp"

#include "cookies/cookie_database.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <unordered_set>

namespace sovex::cookies {

namespace {

// Rebuilding the file (VACUUM) leaves nothing of the deleted rows and costs
// what is kept: the way when a quarter or more of the rows go. Otherwise the
// deleted bytes are overwritten in place (secure_delete), which costs what
// goes, and the file is compacted only if a quarter of it ended up free.
constexpr std::uint64_t REBUILD_WHEN_ONE_IN = 4;

struct HostCounts {
    std::optional<DatabaseFailure> failure;
    std::vector<CookieSite> sites;
};

HostCounts count_hosts(const CookieDatabase& database)
{
    HostCounts counts;
    // Grouped by the bare column, so that Chromium's index (host_key first)
    // answers it without reading the rows. A missing host counts as "".
    Statement rows(database, std::string("SELECT ") + database.host_column() + ", count(*) FROM " + database.table()
                                 + " GROUP BY " + database.host_column());
    std::optional<std::size_t> no_host;
    int step = SQLITE_ROW;
    while ((step = rows.step()) == SQLITE_ROW) {
        CookieSite site {rows.text(0), std::uint64_t(rows.integer(1))};
        if (site.host.empty() && no_host) {
            counts.sites[*no_host].cookies += site.cookies;
            continue;
        }
        if (site.host.empty())
            no_host = counts.sites.size();
        counts.sites.push_back(std::move(site));
    }
    if (step != SQLITE_DONE)
        counts.failure = database.failure_of(step);
    return counts;
}

// The number a statement answers first.
std::optional<std::int64_t> number_from(const CookieDatabase& database, const std::string& sql)
{
    Statement value(database, sql);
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

// The statements that leave only the kept rows. Many going: the kept rows
// are set aside, the table emptied at once (SQLite drops its pages whole) and
// the kept rows put back, far cheaper than deleting row by row from the table
// and its index; the file is rebuilt next. Few going: a plain DELETE with the
// deleted bytes overwritten.
std::string deletion(const CookieDatabase& database, bool rebuild)
{
    const std::string table = std::string("main.") + database.table();
    const std::string refused = std::string("sovex_refused(COALESCE(") + database.host_column() + ", ''))";
    if (!rebuild)
        return "PRAGMA secure_delete=ON; BEGIN IMMEDIATE; DELETE FROM " + table + " WHERE " + refused + ";";
    return "PRAGMA secure_delete=OFF; BEGIN IMMEDIATE; CREATE TEMP TABLE sovex_kept AS SELECT * FROM " + table
        + " WHERE NOT " + refused + "; DELETE FROM " + table + "; INSERT INTO " + table
        + " SELECT * FROM temp.sovex_kept; DROP TABLE temp.sovex_kept;";
}

// Leaves only the kept rows, in one transaction, and checks that exactly
// `kept` rows are left before committing.
std::optional<DatabaseFailure> delete_rows(const CookieDatabase& database, const HostSet& refused, std::uint64_t kept,
                                           bool rebuild)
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
    std::optional<DatabaseFailure> failure = database.run(deletion(database, rebuild).c_str());
    if (!failure) {
        const auto left = number_from(database, std::string("SELECT count(*) FROM main.") + database.table());
        if (!left || std::uint64_t(*left) != kept)
            failure = DatabaseFailure {CookieProblem::failed, "the kept rows did not add up; nothing was changed"};
    }
    if (!failure)
        failure = database.run("COMMIT");
    if (failure) {
        if (::sqlite3_get_autocommit(db) == 0)
            database.run("ROLLBACK");
        // The journal this made is empty after the rollback: it goes too.
        if (!database.in_wal_mode() && !database.had_journal())
            database.run("PRAGMA journal_mode=DELETE");
        return failure;
    }
    return std::nullopt;
}

// After the commit: the file rebuilt (or compacted when that frees enough),
// and no old page left in the log or the journal.
std::optional<DatabaseFailure> settle(CookieDatabase& database, bool rebuild)
{
    const auto pages = number_from(database, "PRAGMA page_count");
    const auto free_pages = number_from(database, "PRAGMA freelist_count");
    if (rebuild || (pages && free_pages && std::uint64_t(*free_pages) * REBUILD_WHEN_ONE_IN >= std::uint64_t(*pages))) {
        if (auto failure = database.run("VACUUM")) {
            if (rebuild)
                failure->error += " (the deleted cookies' bytes may remain in the file's free pages)";
            return failure;
        }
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
    const bool rebuild = result.removed_cookies * REBUILD_WHEN_ONE_IN >= result.removed_cookies + result.kept_cookies;
    if (auto failure = delete_rows(database, refused, result.kept_cookies, rebuild))
        return failed_prune(*failure);
    if (auto failure = settle(database, rebuild)) {
        // The rows are gone (and overwritten); only the tidying after failed.
        result.problem = failure->problem;
        result.error = failure->error;
    }
    return result;
}

}  // namespace sovex::cookies

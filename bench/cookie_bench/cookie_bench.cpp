// Times prune_cookies on a Chromium-shaped cookie database of 50,000 rows
// over 2,000 sites, 20 of them kept, against the same rows deleted by one
// plain DELETE on an identical copy (no VACUUM, deleted bytes left in
// place), and against that DELETE with the two ways of wiping them: deleted
// bytes overwritten (secure_delete) and the file rebuilt (VACUUM). The runs
// take turns; prints the median of each and the ratios.
//
//   cookie_bench FOLDER [ROWS] [SITES] [KEPT] [RUNS]
#include "cookies/cookie_domains.hpp"
#include "cookies/cookie_jar.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace sovex::cookies;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Measures how long cookie pruning takes against SQL deletes that must leave the same rows. One
// generated database stays unchanged as the source; before each run it is copied to a work file,
// one way prunes the copy and returns its own seconds, and the remaining rows are counted. The
// expected count comes from the host list read once before timing, so a way that deletes too much
// or too little ends the program instead of giving a figure. SQLite errors passed to the checking
// helper also exit with status 1.
void check(int code, sqlite3* db, const char* what)
{
    if (code != SQLITE_OK && code != SQLITE_DONE) {
        std::fprintf(stderr, "%s: %s\n", what, db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
        std::exit(1);
    }
}

void exec(sqlite3* db, const std::string& sql)
{
    check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db, sql.c_str());
}

// Sites by popularity (a power law, as real cookie jars are), each under one
// spelling of its host ("site.example", ".site.example" or "www.site.example"); values are opaque encrypted blobs.
void make_database(const fs::path& path, int rows, int sites)
{
    // The folder must exist and hold no "pristine" database from an earlier run, because CREATE
    // TABLE fails on a table that is already there.
    sqlite3* db = nullptr;
    check(sqlite3_open(path.string().c_str(), &db), db, "open");
    // The closing BEGIN puts all the inserts into one transaction, ended by the COMMIT below;
    // otherwise each row would be its own commit.
    exec(db, "CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);"
             "INSERT INTO meta VALUES('version', '21');"
             "CREATE TABLE cookies(creation_utc INTEGER NOT NULL, host_key TEXT NOT NULL, top_frame_site_key TEXT NOT NULL,"
             " name TEXT NOT NULL, value TEXT NOT NULL, encrypted_value BLOB NOT NULL, path TEXT NOT NULL,"
             " expires_utc INTEGER NOT NULL, is_secure INTEGER NOT NULL, is_httponly INTEGER NOT NULL,"
             " last_access_utc INTEGER NOT NULL, has_expires INTEGER NOT NULL, is_persistent INTEGER NOT NULL,"
             " priority INTEGER NOT NULL, samesite INTEGER NOT NULL, source_scheme INTEGER NOT NULL,"
             " source_port INTEGER NOT NULL, last_update_utc INTEGER NOT NULL,"
             " UNIQUE (host_key, top_frame_site_key, name, path, source_scheme, source_port));"
             "BEGIN");
    // The fixed seed gives the same rows on every run with the same standard library, so timings
    // can be compared.
    std::mt19937_64 random(20261218);
    std::vector<double> weights;
    // Site 0 weighs 1, site 1 about 0.54 and site 9 about 0.13; the distribution scales the
    // weights itself, so they need not add up to 1.
    for (int i = 0; i < sites; ++i)
        weights.push_back(1.0 / std::pow(i + 1, 0.9));
    std::discrete_distribution<int> site_of(weights.begin(), weights.end());
    std::uniform_int_distribution<int> blob_size(40, 160);
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO cookies VALUES(?, ?, '', ?, '', ?, '/', 13400000000000000, 1, 0,"
                                 " 13380000000000000, 1, 1, 1, 0, 2, 443, 13380000000000000)",
                             -1, &insert, nullptr),
          db, "prepare");
    const char* spellings[] = {"", ".", "www."};
    for (int row = 0; row < rows; ++row) {
        const int site = site_of(random);
        // The spelling depends only on the site number, so a site has a single host: site 4 gives
        // 4 % 3 = 1 and becomes ".site4.example".
        const std::string host = std::string(spellings[site % 3]) + "site" + std::to_string(site) + ".example";
        // The row number makes each name unique, which keeps the UNIQUE constraint satisfied
        // although path, scheme and port are the same in every row.
        const std::string name = "cookie" + std::to_string(row);
        std::string blob(std::size_t(blob_size(random)), '\0');
        for (char& byte : blob)
            byte = char(random());
        sqlite3_bind_int64(insert, 1, 13380000000000000 + row);
        // SQLITE_TRANSIENT makes SQLite take its own copy. Bindings outlive sqlite3_reset, while
        // these strings end with the loop pass.
        sqlite3_bind_text(insert, 2, host.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 4, blob.data(), int(blob.size()), SQLITE_TRANSIENT);
        check(sqlite3_step(insert), db, "insert");
        sqlite3_reset(insert);
    }
    // The statement has to go before the connection: sqlite3_close refuses to close while one is
    // still open.
    sqlite3_finalize(insert);
    exec(db, "COMMIT");
    sqlite3_close(db);
}

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Sorts its own copy, so the caller's run order stays. Nine values give index 4, the true middle;
// eight also give index 4, the upper of the two middle ones. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::int64_t rows_in(const fs::path& path)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* count = nullptr;
    check(sqlite3_open(path.string().c_str(), &db), db, "open");
    check(sqlite3_prepare_v2(db, "SELECT count(*) FROM cookies", -1, &count, nullptr), db, "count");
    // A result row returns SQLITE_ROW, which check would treat as a failure, so this step is not
    // passed to it.
    sqlite3_step(count);
    const std::int64_t rows = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
    sqlite3_close(db);
    return rows;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: cookie_bench FOLDER [ROWS] [SITES] [KEPT] [RUNS]\n");
        return 2;
    }
    const fs::path folder = argv[1];
    const int rows = argc > 2 ? std::atoi(argv[2]) : 50000;
    const int sites = argc > 3 ? std::atoi(argv[3]) : 2000;
    const int kept_count = argc > 4 ? std::atoi(argv[4]) : 20;
    const int runs = argc > 5 ? std::atoi(argv[5]) : 9;
    const fs::path pristine = folder / "pristine";
    const fs::path work = folder / "work";
    make_database(pristine, rows, sites);

    // The kept sites: spread over the popular half, as a user's own would be.
    std::vector<std::string> kept;
    // Integer steps from left to right: with 2000 sites and 20 kept, i = 1 gives 2000 / 20 / 2 =
    // 50 and i = 19 gives 950. Names repeat once more than half the sites are to be kept.
    for (int i = 0; i < kept_count; ++i)
        kept.push_back("site" + std::to_string(i * sites / kept_count / 2) + ".example");
    // The same test picks the hosts for the SQL list and is handed to prune_cookies, so both sides
    // work to one rule.
    const auto keep = [&kept](std::string_view host) { return host_is_kept(host, kept); };
    const CookieSites read = read_cookie_sites(pristine);
    if (read.problem != CookieProblem::none) {
        std::fprintf(stderr, "read: %s\n", read.error.c_str());
        return 1;
    }
    std::string kept_hosts;
    std::int64_t kept_rows = 0;
    for (const CookieSite& site : read.sites) {
        if (!keep(site.host))
            continue;
        // %Q adds the quotes and doubles any inside the host. The buffer belongs to SQLite's
        // allocator, hence sqlite3_free after the text is copied.
        char* quoted = sqlite3_mprintf("%Q", site.host.c_str());
        kept_hosts += (kept_hosts.empty() ? "" : ", ") + std::string(quoted);
        sqlite3_free(quoted);
        kept_rows += std::int64_t(site.cookies);
    }
    std::printf("%d rows over %zu hosts (%d sites), %.1f MiB; %d sites kept: %lld rows stay, %lld go\n", rows,
                read.sites.size(), sites, double(fs::file_size(pristine)) / 1048576.0, kept_count,
                static_cast<long long>(kept_rows), static_cast<long long>(rows - kept_rows));

    // copy_file throws if the target exists, so the old copy goes first; removing a missing file
    // is no error, which covers the first run.
    const auto fresh = [&] {
        fs::remove(work);
        fs::copy_file(pristine, work);
    };
    // The clock covers opening and closing the connection as well as the SQL. The statements run
    // outside any transaction, so the DELETE has committed by the time VACUUM starts, which SQLite
    // requires.
    const auto plain = [&](const char* before, const char* after) {
        sqlite3* db = nullptr;
        const auto start = Clock::now();
        check(sqlite3_open(work.string().c_str(), &db), db, "open");
        exec(db, std::string(before) + "DELETE FROM cookies WHERE host_key NOT IN (" + kept_hosts + ");" + after);
        sqlite3_close(db);
        return seconds_since(start);
    };
    struct Way {
        const char* name;
        std::function<double()> run;
        std::vector<double> times;
    };
    // The order matters: the summary takes index 0 as prune_cookies and index 1 as the reference
    // for the ratios.
    std::vector<Way> ways {
        {"prune_cookies", [&] {
             const auto start = Clock::now();
             const CookiePrune pruned = prune_cookies(work, keep);
             // The time is taken before the result is checked, so the checks cost nothing in the
             // figure.
             const double took = seconds_since(start);
             if (pruned.problem != CookieProblem::none || std::int64_t(pruned.kept_cookies) != kept_rows) {
                 std::fprintf(stderr, "prune: %s\n", pruned.error.c_str());
                 std::exit(1);
             }
             return took;
         }, {}},
        {"plain DELETE", [&] { return plain("PRAGMA secure_delete=OFF;", ""); }, {}},
        {"DELETE, secure_delete", [&] { return plain("PRAGMA secure_delete=ON;", ""); }, {}},
        {"DELETE, then VACUUM", [&] { return plain("PRAGMA secure_delete=OFF;", "VACUUM;"); }, {}},
    };
    for (int run = -1; run < runs; ++run) {  // run -1 warms the caches up
        for (std::size_t i = 0; i < ways.size(); ++i) {
            // Each round starts one way later: run -1 starts at index 0, run 0 at 1, and run 3 at
            // 0 again. Adding 1 keeps the cast from wrapping at run -1.
            Way& way = ways[(i + std::size_t(run + 1)) % ways.size()];
            fresh();
            const double took = way.run();
            // Checked after the warm-up run too, and outside the timed part.
            if (rows_in(work) != kept_rows) {
                std::fprintf(stderr, "%s left %lld rows\n", way.name, static_cast<long long>(rows_in(work)));
                return 1;
            }
            if (run >= 0)
                way.times.push_back(took);
        }
    }
    fs::remove(work);
    const double reference = median(ways[1].times);
    std::printf("\n%-24s %10s %8s   (median of %d runs, taking turns)\n", "", "seconds", "ratio", runs);
    for (const Way& way : ways)
        std::printf("%-24s %10.4f %8.2f\n", way.name, median(way.times), median(way.times) / reference);
    // The targets are only printed; missing them does not change the exit status.
    std::printf("\nprune_cookies / plain DELETE: %.2f (target <= 1.5); prune %.3f s (target < 0.5 s)\n",
                median(ways[0].times) / reference, median(ways[0].times));
    return 0;
}

// Real Chromium- and Firefox-shaped cookie databases made in the sandbox,
// read and pruned; every refusal is checked to leave the files byte for byte.
#include "cookies/cookie_domains.hpp"
#include "cookies/cookie_jar.hpp"
#include "platform/platform.hpp"
#include "sandbox.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <map>

namespace sovex::cookies {
namespace {

namespace fs = std::filesystem;
using test::Sandbox;

// Browser::add() fills this table by position, so its 18 columns must keep their order and number.
// The UNIQUE rule means that two cookies of one host need different names.
constexpr const char* CHROMIUM_TABLES
    = "CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);"
      "INSERT INTO meta VALUES('version', '21'), ('last_compatible_version', '21');"
      "CREATE TABLE cookies(creation_utc INTEGER NOT NULL, host_key TEXT NOT NULL, top_frame_site_key TEXT NOT NULL,"
      " name TEXT NOT NULL, value TEXT NOT NULL, encrypted_value BLOB NOT NULL, path TEXT NOT NULL,"
      " expires_utc INTEGER NOT NULL, is_secure INTEGER NOT NULL, is_httponly INTEGER NOT NULL,"
      " last_access_utc INTEGER NOT NULL, has_expires INTEGER NOT NULL, is_persistent INTEGER NOT NULL,"
      " priority INTEGER NOT NULL, samesite INTEGER NOT NULL, source_scheme INTEGER NOT NULL,"
      " source_port INTEGER NOT NULL, last_update_utc INTEGER NOT NULL,"
      " UNIQUE (host_key, top_frame_site_key, name, path, source_scheme, source_port));";
// Rows are inserted here by column name; the id and the columns left out get their values from
// SQLite. As above, one host cannot hold the same name twice.
constexpr const char* FIREFOX_TABLES
    = "CREATE TABLE moz_cookies(id INTEGER PRIMARY KEY, originAttributes TEXT NOT NULL DEFAULT '', name TEXT,"
      " value TEXT, host TEXT, path TEXT, expiry INTEGER, lastAccessed INTEGER, creationTime INTEGER,"
      " isSecure INTEGER, isHttpOnly INTEGER, inBrowserElement INTEGER DEFAULT 0, sameSite INTEGER DEFAULT 0,"
      " rawSameSite INTEGER DEFAULT 0, schemeMap INTEGER DEFAULT 0,"
      " CONSTRAINT moz_uniqueid UNIQUE (name, host, path, originAttributes));";

struct Cookie {
    std::string host;
    std::string name;
    std::string value = "v";
};

// A connection of the test's own, standing for the browser.
class Browser final {
public:
    explicit Browser(const fs::path& path)
    {
        // SQLite creates a database file but not the folders above it.
        fs::create_directories(path.parent_path());
        // EXPECT and not ASSERT, since ASSERT returns from the function and cannot be used in a
        // constructor.
        EXPECT_EQ(::sqlite3_open(platform::path_to_utf8(path).c_str(), &db_), SQLITE_OK);
    }
    // A copy would close the same connection a second time.
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;
    // When the last connection to a database in log mode closes, SQLite moves the -wal into the
    // database file and deletes it. The tests therefore control the files on disk by where a
    // Browser goes out of scope.
    ~Browser() { ::sqlite3_close(db_); }

    // Runs one or several statements separated by semicolons. On failure ASSERT leaves this helper
    // but not the calling test.
    void exec(const std::string& sql)
    {
        char* error = nullptr;
        ASSERT_EQ(::sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << sql;
    }

    // %Q puts a text in quotes and doubles the quotes inside it. Cookies added outside a BEGIN and
    // COMMIT are committed one by one.
    void add(CookieSchema schema, const Cookie& cookie)
    {
        ++serial_;
        char* sql = schema == CookieSchema::chromium
            ? ::sqlite3_mprintf("INSERT INTO cookies VALUES(%d, %Q, '', %Q, %Q, x'', '/', 0, 1, 1, 0, 1, 1, 1, 0, 2, 443, 0)",
                                serial_, cookie.host.c_str(), cookie.name.c_str(), cookie.value.c_str())
            : ::sqlite3_mprintf("INSERT INTO moz_cookies(name, value, host, path, expiry, lastAccessed, creationTime,"
                                " isSecure, isHttpOnly) VALUES(%Q, %Q, %Q, '/', 0, 0, %d, 1, 0)",
                                cookie.name.c_str(), cookie.value.c_str(), cookie.host.c_str(), serial_);
        // exec() takes a std::string and so works on a copy; the original was allocated by SQLite
        // and has to go back through sqlite3_free().
        exec(sql);
        ::sqlite3_free(sql);
    }

    // Returns the first column of the first row, or -1 if the statement fails or yields no row,
    // which cannot be mistaken for a real count.
    std::int64_t count(const std::string& sql)
    {
        sqlite3_stmt* statement = nullptr;
        std::int64_t value = -1;
        if (::sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK
            && ::sqlite3_step(statement) == SQLITE_ROW)
            value = ::sqlite3_column_int64(statement, 0);
        ::sqlite3_finalize(statement);
        return value;
    }

private:
    sqlite3* db_ = nullptr;
    int serial_ = 0;
};

const char* tables_of(CookieSchema schema)
{
    return schema == CookieSchema::chromium ? CHROMIUM_TABLES : FIREFOX_TABLES;
}

const char* table_of(CookieSchema schema)
{
    return schema == CookieSchema::chromium ? "cookies" : "moz_cookies";
}

// One transaction for all rows, because a commit per row would make the larger databases slow. The
// connection closes on return, so the caller starts with a database nobody holds.
void make_database(const fs::path& path, CookieSchema schema, const std::vector<Cookie>& cookies)
{
    Browser browser(path);
    browser.exec(tables_of(schema));
    browser.exec("BEGIN");
    for (const Cookie& cookie : cookies)
        browser.add(schema, cookie);
    browser.exec("COMMIT");
}

// The database itself, its write-ahead log, its rollback journal and the shared-memory index of
// the log.
constexpr std::array SUFFIXES {"", "-wal", "-journal", "-shm"};

// The database and its companions as bytes, missing ones as nothing.
std::map<std::string, std::optional<std::string>> bytes_of(const fs::path& path)
{
    std::map<std::string, std::optional<std::string>> files;
    for (const char* suffix : SUFFIXES) {
        // += appends to the file name, where / would start a new path component.
        fs::path file = path;
        file += suffix;
        // A missing file and an empty one stay distinct: no value against an empty string. Folders
        // count as missing.
        files[suffix] = fs::exists(file) && fs::is_regular_file(file) ? std::optional(test::read_file(file)) : std::nullopt;
    }
    return files;
}

// The same, short enough to read in a failure: each file's size and hash.
std::map<std::string, std::string> files_of(const fs::path& path)
{
    // Tests compare this map before and after a call, so a companion file that appears or goes
    // counts as a change too.
    std::map<std::string, std::string> files;
    for (const auto& [suffix, bytes] : bytes_of(path)) {
        files[suffix] = bytes ? std::to_string(bytes->size()) + " bytes, hash " + std::to_string(std::hash<std::string> {}(*bytes))
                              : "missing";
    }
    return files;
}

// Searches the raw bytes of the database and its companions. A query would not show deleted values
// that linger in free space or in a log.
bool anywhere(const fs::path& path, const std::string& marker)
{
    for (const auto& [suffix, bytes] : bytes_of(path)) {
        if (bytes && bytes->find(marker) != std::string::npos)
            return true;
    }
    return false;
}

void write_bytes(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    // Binary mode keeps the bytes from being translated, and truncation drops earlier content. The
    // file is closed on return.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Puts the result into a map so that tests which do not care about order can compare it directly.
std::map<std::string, std::uint64_t> counts_of(const CookieSites& read)
{
    std::map<std::string, std::uint64_t> counts;
    for (const CookieSite& site : read.sites)
        counts[site.host] = site.cookies;
    return counts;
}

// Builds the callback that prune_cookies() asks about each host, true meaning keep. It owns its
// list, so passing a temporary is fine. An empty list keeps nothing.
std::function<bool(std::string_view)> keeping(std::vector<std::string> sites)
{
    return [sites = std::move(sites)](std::string_view host) { return host_is_kept(host, sites); };
}

class CookieJar : public ::testing::TestWithParam<CookieSchema> {
protected:
    Sandbox sandbox;
    // Only a path; the tests decide what is put there. It is initialised from the sandbox, so the
    // sandbox must be declared before it.
    fs::path database = sandbox.path("profile/Cookies");
};

TEST_P(CookieJar, CountsEachHostMostCookiesFirst)
{
    // The rows are mixed on purpose, so neither insertion order nor alphabetical order gives the
    // expected result.
    make_database(database, GetParam(),
                  {{"b.com", "1"}, {"a.com", "1"}, {"a.com", "2"}, {".c.com", "1"}, {"d.com", "1"},
                   {"a.com", "3"}, {".c.com", "2"}, {"d.com", "2"}, {".c.com", "3"}});
    const auto before = files_of(database);
    const CookieSites read = read_cookie_sites(database);
    ASSERT_EQ(read.problem, CookieProblem::none) << read.error;
    EXPECT_EQ(read.schema, GetParam());
    // Highest count first, equal counts by host: .c.com and a.com both have 3, and a dot sorts
    // before a letter. The dotted host stays separate and keeps its dot.
    const std::vector<std::pair<std::string, std::uint64_t>> expected {{".c.com", 3}, {"a.com", 3}, {"d.com", 2}, {"b.com", 1}};
    std::vector<std::pair<std::string, std::uint64_t>> got;
    for (const CookieSite& site : read.sites)
        got.emplace_back(site.host, site.cookies);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(files_of(database), before);

    // In log mode, closed: SQLite makes a -wal to read it, which must go again.
    Browser(database).exec("PRAGMA journal_mode=WAL");
    const auto closed = files_of(database);
    // The temporary connection closed at the end of its statement and took the -wal with it. The
    // test depends on that start, hence ASSERT.
    ASSERT_EQ(closed.at("-wal"), "missing");
    EXPECT_EQ(read_cookie_sites(database).sites.size(), expected.size());
    EXPECT_EQ(files_of(database), closed);
}

TEST_P(CookieJar, PruneKeepsExactlyTheKeptSites)
{
    const std::vector<std::string> hosts {"example.com", ".example.com", "shop.example.com", "notexample.com",
                                          "example.com.evil.net", "shop-example.com", "www.other.org",
                                          "other.org", ".other.org", "IMG.WWW.OTHER.ORG"};
    std::vector<Cookie> cookies;
    for (const std::string& host : hosts) {
        cookies.push_back({host, "a"});
        cookies.push_back({host, "b"});
    }
    make_database(database, GetParam(), cookies);
    const CookiePrune pruned = prune_cookies(database, keeping({"example.com", "www.other.org"}));
    ASSERT_EQ(pruned.problem, CookieProblem::none) << pruned.error;
    EXPECT_EQ(pruned.kept_sites, 5U);
    EXPECT_EQ(pruned.kept_cookies, 10U);
    EXPECT_EQ(pruned.removed_sites, 5U);
    EXPECT_EQ(pruned.removed_cookies, 10U);
    const std::map<std::string, std::uint64_t> expected {
        {"example.com", 2}, {".example.com", 2}, {"shop.example.com", 2}, {"www.other.org", 2}, {"IMG.WWW.OTHER.ORG", 2}};
    EXPECT_EQ(counts_of(read_cookie_sites(database)), expected);
    // Once pruning is done, the database has to stand alone, with no companion file left behind.
    for (const char* suffix : {"-wal", "-journal", "-shm"})
        EXPECT_FALSE(fs::exists(database.string() + suffix)) << suffix;
}

TEST_P(CookieJar, AnEmptyKeepListDeletesEveryRowAndKeepsTheTable)
{
    make_database(database, GetParam(), {{"a.com", "1"}, {".b.com", "1"}, {"c.com", "1"}});
    const CookiePrune pruned = prune_cookies(database, keeping({}));
    ASSERT_EQ(pruned.problem, CookieProblem::none) << pruned.error;
    EXPECT_EQ(pruned.removed_cookies, 3U);
    EXPECT_EQ(pruned.removed_sites, 3U);
    EXPECT_EQ(pruned.kept_cookies, 0U);
    // The schema can still be told with no rows left, which shows that the table was emptied and
    // not dropped.
    const CookieSites read = read_cookie_sites(database);
    ASSERT_EQ(read.problem, CookieProblem::none) << read.error;
    EXPECT_EQ(read.schema, GetParam());
    EXPECT_TRUE(read.sites.empty());
}

TEST_P(CookieJar, ARunningBrowserLeavesItLocked)
{
    // SQLite's locks hold between connections of one process too, so a
    // second connection stands for the browser, natively and under Wine.
    // In log mode a browser holds the database merely by having read it.
    const std::pair<const char*, const char*> holds[] {
        {"PRAGMA journal_mode=DELETE", "BEGIN EXCLUSIVE"},
        {"PRAGMA journal_mode=WAL", "BEGIN EXCLUSIVE"},
        {"PRAGMA journal_mode=WAL", "SELECT count(*) FROM sqlite_schema"},
    };
    int number = 0;
    for (const auto& [mode, hold] : holds) {
        SCOPED_TRACE(std::string(mode) + "; " + hold);
        // A new folder per round, so journal mode and leftovers of one round do not reach the
        // next.
        const fs::path path = sandbox.path("held" + std::to_string(++number) + "/Cookies");
        make_database(path, GetParam(), {{"a.com", "1"}, {"b.com", "1"}});
        // Has to stay open until the end of the round, because closing it would release the lock
        // under test.
        Browser browser(path);
        browser.exec(mode);
        browser.exec(hold);
        // Taken after the lock is in place, since switching to log mode and reading create
        // companion files that are not prune_cookies()'s doing.
        const auto before = files_of(path);
        const CookiePrune pruned = prune_cookies(path, keeping({}));
        EXPECT_EQ(pruned.problem, CookieProblem::locked) << pruned.error;
        EXPECT_FALSE(pruned.error.empty());
        EXPECT_EQ(read_cookie_sites(path).problem, CookieProblem::locked);
        EXPECT_EQ(files_of(path), before);
        // Asked through the connection that holds the lock, as another one could be turned away.
        // Both rows must still be there.
        EXPECT_EQ(browser.count(std::string("SELECT count(*) FROM ") + table_of(GetParam())), 2);
    }
}

TEST_P(CookieJar, ADeleteThatFailsChangesNothing)
{
    // A trigger refuses to delete the last row, once the others are deleted.
    const std::string refuse = std::string("CREATE TRIGGER refuse BEFORE DELETE ON ") + table_of(GetParam())
        + " WHEN old.name = 'last' BEGIN SELECT RAISE(ABORT, 'kept by a trigger'); END;";
    for (const char* mode : {"PRAGMA journal_mode=DELETE", "PRAGMA journal_mode=WAL"}) {
        // Either 2 of 12 rows go or all 12, because pruning treats few and most deletions
        // differently and both ways have to undo their work.
        for (const bool most_go : {false, true}) {
            SCOPED_TRACE(std::string(mode) + (most_go ? ", most rows going" : ", few rows going"));
            // Character 20 is the first letter after the equals sign, D or W, which gives the four
            // combinations a file each.
            const fs::path path = sandbox.path(std::string("refusing/") + (most_go ? "most" : "few") + mode[20]);
            std::vector<Cookie> cookies;
            for (int i = 0; i < 10; ++i)
                cookies.push_back({"keep.example", std::to_string(i)});
            cookies.push_back({"gone.example", "1"});
            cookies.push_back({"gone.example", "last"});
            make_database(path, GetParam(), cookies);
            {
                // The inner scope closes the connection before pruning. Otherwise the result would
                // be locked, and in log mode the trigger could still sit in the -wal.
                Browser browser(path);
                browser.exec(mode);
                browser.exec(refuse);
            }
            const auto before = files_of(path);
            // Both branches name the vector type because a conditional expression cannot take bare
            // braces.
            const CookiePrune pruned
                = prune_cookies(path, keeping(most_go ? std::vector<std::string> {} : std::vector<std::string> {"keep.example"}));
            EXPECT_EQ(pruned.problem, CookieProblem::failed);
            // The trigger's own message must reach the caller, which proves that the delete was
            // stopped by it and not by an earlier error.
            EXPECT_NE(pruned.error.find("kept by a trigger"), std::string::npos) << pruned.error;
            // By then other rows may already have been deleted within the transaction, so equal
            // bytes mean that the whole of it was rolled back.
            EXPECT_EQ(files_of(path), before);
        }
    }
}

TEST_P(CookieJar, AFolderIsNotADatabase)
{
    // Puts a folder exactly where the database file would be.
    fs::create_directories(database);
    EXPECT_EQ(read_cookie_sites(database).problem, CookieProblem::not_regular);
    EXPECT_EQ(prune_cookies(database, keeping({})).problem, CookieProblem::not_regular);
    EXPECT_TRUE(fs::is_directory(database));
    // A missing path has to be reported without being created; by default SQLite makes a new
    // database when it opens one that is not there.
    EXPECT_EQ(read_cookie_sites(sandbox.path("profile/none")).problem, CookieProblem::failed);
    EXPECT_FALSE(fs::exists(sandbox.path("profile/none")));
}

TEST_P(CookieJar, ALinkIsRefusedBeforeSqliteOpensIt)
{
    const fs::path real = sandbox.path("elsewhere/Cookies");
    make_database(real, GetParam(), {{"a.com", "1"}});
    fs::create_directories(database.parent_path());
    std::error_code error;
    fs::create_symlink(real, database, error);
    // Creating a link can be refused or yield something else, depending on the system and its
    // rights. The test is then skipped, as it would prove nothing.
    if (error || platform::entry_kind(database).kind != platform::EntryKind::Kind::link)
        GTEST_SKIP() << "no symbolic link can be made here";
    const auto before = files_of(real);
    EXPECT_EQ(read_cookie_sites(database).problem, CookieProblem::link);
    EXPECT_EQ(prune_cookies(database, keeping({})).problem, CookieProblem::link);
    EXPECT_EQ(files_of(real), before);

    // A log beside a real database that links elsewhere would be written through.
    const fs::path other = sandbox.path("profile/Other");
    make_database(other, GetParam(), {{"a.com", "1"}});
    // The link points at a file that does not exist. A write through it would create that file.
    fs::create_symlink(sandbox.path("elsewhere/log"), other.string() + "-wal", error);
    ASSERT_FALSE(error);
    // exists() follows links, so the dangling -wal counts as missing in this map. That is why the
    // link's target is checked on its own at the end.
    const auto other_before = files_of(other);
    EXPECT_EQ(prune_cookies(other, keeping({})).problem, CookieProblem::link);
    EXPECT_EQ(files_of(other), other_before);
    EXPECT_FALSE(fs::exists(sandbox.path("elsewhere/log")));
}

// The generated names replace the numbers GoogleTest would otherwise put into the test names.
INSTANTIATE_TEST_SUITE_P(Schemas, CookieJar, ::testing::Values(CookieSchema::chromium, CookieSchema::firefox),
                         [](const auto& row) { return row.param == CookieSchema::chromium ? "chromium" : "firefox"; });

// A deleted cookie's value is nowhere in the files afterwards, a kept one is
// still read: with the rows in the database file, and (log mode) with the
// newest ones only in the -wal, as a browser that closed left them.
// Few rows going are overwritten in place; most going, the file is rebuilt.
struct Layout {
    CookieSchema schema;
    // The newest rows are still in a -wal beside the database, which is itself in log mode.
    bool log;
    bool most_go;
    friend void PrintTo(const Layout& layout, std::ostream* out)
    {
        *out << (layout.schema == CookieSchema::chromium ? "chromium" : "firefox") << (layout.log ? " with a log" : "")
             << (layout.most_go ? ", most rows going" : ", few rows going");
    }
};

class CookieRemnants : public ::testing::TestWithParam<Layout> {
protected:
    Sandbox sandbox;
    // The copy that gets pruned. The original is built in another folder and left alone.
    fs::path database = sandbox.path("profile/Cookies");
};

TEST_P(CookieRemnants, DeletedValuesAreGoneAndKeptOnesStay)
{
    const auto [schema, log, most_go] = GetParam();
    // Without extra rows 3 of 44 go; with them 203 of 244 do, enough for the other way of pruning.
    const int extra = most_go ? 200 : 0;
    const fs::path source = sandbox.path("browser/Cookies");
    {
        Browser browser(source);
        // With automatic checkpoints off, rows stay in the -wal until the test moves them itself.
        if (log)
            browser.exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0");
        browser.exec(tables_of(schema));
        browser.exec("BEGIN");
        for (int i = 0; i < 40; ++i)
            browser.add(schema, {"keep.example", "old" + std::to_string(i), "KEPT-OLD-VALUE"});
        // The markers name the place where a value starts out, so a failed search tells which file
        // kept it.
        browser.add(schema, {"gone.example", "old", "GONE-IN-FILE-5b1e"});
        browser.add(schema, {".gone.example", "old2", "GONE-IN-FILE-5b1e"});
        for (int i = 0; i < extra; ++i)
            browser.add(schema, {"many.gone.example", "n" + std::to_string(i), "GONE-MANY-" + std::to_string(i)});
        browser.exec("COMMIT");
        // Moves the rows so far into the database file and empties the log. What is added next is
        // in the -wal alone.
        if (log)
            browser.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        browser.add(schema, {"keep.example", "late", "KEPT-LATE-VALUE"});
        browser.add(schema, {"gone.example", "late", "GONE-IN-LOG-9c2d"});
        // Copied while the browser still has it open, so the -wal comes along.
        for (const char* suffix : {"", "-wal"}) {
            // The -shm is left out because SQLite rebuilds it from the -wal. After this scope the
            // source connection closes and its log is gone, so the copy has to happen here.
            if (fs::exists(source.string() + suffix))
                write_bytes(database.string() + suffix, test::read_file(source.string() + suffix));
        }
    }
    // Proves the starting position: the late rows are in the log and not yet in the database file.
    // Without this, the checks after pruning could pass for the wrong reason.
    if (log) {
        const auto files = bytes_of(database);
        ASSERT_TRUE(files.at("-wal"));
        ASSERT_EQ(files.at("")->find("GONE-IN-LOG-9c2d"), std::string::npos);
        ASSERT_NE(files.at("-wal")->find("GONE-IN-LOG-9c2d"), std::string::npos);
        ASSERT_EQ(files.at("")->find("KEPT-LATE-VALUE"), std::string::npos);
    }
    // Shows that the search finds a value which is there, so that not finding it later means
    // something.
    ASSERT_TRUE(anywhere(database, "GONE-IN-FILE-5b1e"));

    const auto before = files_of(database);
    const CookieSites read = read_cookie_sites(database);
    ASSERT_EQ(read.problem, CookieProblem::none) << read.error;
    // 40 old rows and a late one for keep.example. gone.example has an old and a late row, so the
    // count also shows that the log was read; the dotted host is counted apart.
    std::map<std::string, std::uint64_t> all {{"keep.example", 41}, {"gone.example", 2}, {".gone.example", 1}};
    if (extra)
        all["many.gone.example"] = std::uint64_t(extra);
    EXPECT_EQ(counts_of(read), all);
    EXPECT_EQ(files_of(database), before) << "reading changed the files";

    const CookiePrune pruned = prune_cookies(database, keeping({"keep.example"}));
    ASSERT_EQ(pruned.problem, CookieProblem::none) << pruned.error;
    // The three are "old", "old2" and "late", the last of which has to be deleted although it was
    // in the log.
    EXPECT_EQ(pruned.removed_cookies, 3U + std::uint64_t(extra));
    EXPECT_EQ(pruned.kept_cookies, 41U);
    // Deleting a row normally just frees its space and leaves the bytes, so this holds only if the
    // space was overwritten or the file rebuilt.
    EXPECT_FALSE(anywhere(database, "GONE-IN-FILE-5b1e"));
    EXPECT_FALSE(anywhere(database, "GONE-MANY-"));
    EXPECT_FALSE(anywhere(database, "GONE-IN-LOG-9c2d"));
    EXPECT_TRUE(anywhere(database, "KEPT-LATE-VALUE"));
    const std::map<std::string, std::uint64_t> kept {{"keep.example", 41}};
    EXPECT_EQ(counts_of(read_cookie_sites(database)), kept);
    // A new connection reads the result as a browser would on its next start.
    Browser after(database);
    EXPECT_EQ(after.count(std::string("SELECT count(*) FROM ") + table_of(schema) + " WHERE value = 'KEPT-LATE-VALUE'"), 1);
    // quick_check yields a single row "ok" for a sound database and error rows otherwise, so a
    // count of 1 means sound.
    EXPECT_EQ(after.count("SELECT count(*) FROM pragma_quick_check WHERE quick_check = 'ok'"), 1);
}

INSTANTIATE_TEST_SUITE_P(Layouts, CookieRemnants,
                         ::testing::ValuesIn([] {
                             // Two schemas, with and without a log, few or most rows going: eight
                             // layouts.
                             std::vector<Layout> layouts;
                             for (const CookieSchema schema : {CookieSchema::chromium, CookieSchema::firefox})
                                 for (const bool log : {false, true})
                                     for (const bool most_go : {false, true})
                                         layouts.push_back({schema, log, most_go});
                             return layouts;
                         }()),
                         [](const auto& row) {
                             return std::string(row.param.schema == CookieSchema::chromium ? "chromium" : "firefox")
                                 + (row.param.log ? "_log" : "_journal") + (row.param.most_go ? "_most_go" : "_few_go");
                         });

// Files that are no cookie database, each refused with nothing changed.
struct Refusal {
    const char* name;
    // Creates the file at the given path, including the folders above it, and leaves it closed.
    std::function<void(const fs::path&)> make;
    CookieProblem expected;
    friend void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }
};

class RefusedDatabase : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedDatabase, IsRefusedUnchanged)
{
    // This fixture has no members, so the sandbox is made here.
    Sandbox sandbox;
    const fs::path database = sandbox.path("profile/Cookies");
    GetParam().make(database);
    const auto before = files_of(database);
    const CookieSites read = read_cookie_sites(database);
    EXPECT_EQ(read.problem, GetParam().expected) << read.error;
    // A refusal must come with a text as well as a code.
    EXPECT_FALSE(read.error.empty());
    // The empty list asks for everything to be deleted, so a refusal that did not hold would show
    // in the files.
    const CookiePrune pruned = prune_cookies(database, keeping({}));
    EXPECT_EQ(pruned.problem, GetParam().expected) << pruned.error;
    EXPECT_EQ(files_of(database), before);
}

// The connection closes on return, so the refusal comes from the tables and not from a lock.
void make_tables(const fs::path& path, const char* sql)
{
    Browser browser(path);
    browser.exec(sql);
}

// A database counts as known only if table and host column belong together: "cookies" with a
// column "host" is refused, as is "moz_cookies" with "host_key". An empty file is unknown_schema
// and not corrupt, because SQLite takes it for a database without tables.
INSTANTIATE_TEST_SUITE_P(Rows, RefusedDatabase, ::testing::Values(
    Refusal {"garbage", [](const fs::path& path) { write_bytes(path, std::string(8192, '\x5a')); }, CookieProblem::corrupt},
    Refusal {"truncated",
             [](const fs::path& path) {
                 std::vector<Cookie> cookies;
                 // Enough rows to fill many pages, so that half of the file lacks pages which its
                 // tables still refer to.
                 for (int i = 0; i < 2000; ++i)
                     cookies.push_back({"host" + std::to_string(i) + ".example", "n", std::string(64, 'x')});
                 make_database(path, CookieSchema::chromium, cookies);
                 const std::string bytes = test::read_file(path);
                 write_bytes(path, bytes.substr(0, bytes.size() / 2));
             },
             CookieProblem::corrupt},
    Refusal {"damaged_page",
             [](const fs::path& path) {
                 std::vector<Cookie> cookies;
                 for (int i = 0; i < 500; ++i)
                     cookies.push_back({"host" + std::to_string(i) + ".example", "n", std::string(64, 'x')});
                 make_database(path, CookieSchema::firefox, cookies);
                 std::string bytes = test::read_file(path);
                 // With pages of 4096 bytes this overwrites the second and third, except for the
                 // first 8 bytes of the second. The first page with the table definitions stays
                 // whole, so the damage shows only when the pages behind it are read.
                 for (std::size_t i = 4096 + 8; i < 4096 * 3; ++i)
                     bytes[i] = '\xff';
                 write_bytes(path, bytes);
             },
             CookieProblem::corrupt},
    Refusal {"other_tables", [](const fs::path& path) { make_tables(path, "CREATE TABLE other(x)"); },
             CookieProblem::unknown_schema},
    Refusal {"cookies_without_host_key", [](const fs::path& path) { make_tables(path, "CREATE TABLE cookies(host TEXT)"); },
             CookieProblem::unknown_schema},
    Refusal {"moz_cookies_without_host",
             [](const fs::path& path) { make_tables(path, "CREATE TABLE moz_cookies(host_key TEXT)"); },
             CookieProblem::unknown_schema},
    Refusal {"log_mode_without_cookies",
             [](const fs::path& path) { make_tables(path, "PRAGMA journal_mode=WAL; CREATE TABLE other(x)"); },
             CookieProblem::unknown_schema},
    Refusal {"empty_file", [](const fs::path& path) { write_bytes(path, ""); }, CookieProblem::unknown_schema}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace sovex::cookies

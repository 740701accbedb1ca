// A browser on Windows may hold its cookie database open with no sharing at
// all; SQLite then cannot even open it, and that too means "locked".
#include "cookies/cookie_jar.hpp"
#include "platform/platform.hpp"
#include "sandbox.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <windows.h>

namespace sovex::cookies {
namespace {

namespace fs = std::filesystem;

// Pruning and reading must both report a held database as locked and leave its bytes as they were.
TEST(CookieJarWindows, ADatabaseOpenWithoutSharingIsLocked)
{
    test::Sandbox sandbox;
    const fs::path database = sandbox.path("profile/Cookies");
    fs::create_directories(database.parent_path());
    sqlite3* db = nullptr;
    // sqlite3_open takes a UTF-8 name and creates the file but not its folder, so the folder has
    // to exist by now.
    ASSERT_EQ(::sqlite3_open(platform::path_to_utf8(database).c_str(), &db), SQLITE_OK);
    ASSERT_EQ(::sqlite3_exec(db, "CREATE TABLE cookies(host_key TEXT NOT NULL); INSERT INTO cookies VALUES('a.com')",
                             nullptr, nullptr, nullptr),
              SQLITE_OK);
    ::sqlite3_close(db);
    // Read before the handle is taken, because the held file cannot be opened again until
    // CloseHandle.
    const std::string before = test::read_file(database);

    // The third argument, share mode 0, refuses any further open of the file while the handle
    // lives, even from this process. SQLite's own connection has to be closed by now, or this call
    // would fail.
    const HANDLE held = ::CreateFileW(database.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const CookiePrune pruned = prune_cookies(database, [](std::string_view) { return false; });
    const CookieSites read = read_cookie_sites(database);
    ::CloseHandle(held);
    EXPECT_EQ(pruned.problem, CookieProblem::locked) << pruned.error;
    EXPECT_EQ(read.problem, CookieProblem::locked) << read.error;
    EXPECT_EQ(test::read_file(database), before);
    // SQLite names its rollback journal after the database plus "-journal"; the refused calls may
    // leave none.
    EXPECT_FALSE(fs::exists(database.string() + "-journal"));
}

}  // namespace
}  // namespace sovex::cookies

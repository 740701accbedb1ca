/*
 * Builds small SQLite cookie files for tests and reads back which hosts are left in them. A test
 * makes a database, lets the code under test work on it, then asks for the hosts. Each function
 * opens its own connection and closes it before it ends, so neither keeps the file open in
 * between. Making a database throws on failure, while reading just gives back what it could get.
 */
#include "cookie_databases.hpp"

#include "platform/platform.hpp"

#include <sqlite3.h>

#include <stdexcept>

namespace sovex::test {

void make_chromium_cookies(const std::filesystem::path& path, const std::vector<std::string>& hosts)
{
    std::filesystem::create_directories(path.parent_path());
    // sqlite3_open would open an old file as it is, and creating the tables again would then fail.
    // Removing a file that is not there is no error.
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    if (::sqlite3_open(platform::path_to_utf8(path).c_str(), &db) != SQLITE_OK) {
        ::sqlite3_close(db);
        throw std::runtime_error("cannot make the cookie database " + platform::path_to_utf8(path));
    }
    std::string sql = "CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);"
                      "CREATE TABLE cookies(creation_utc INTEGER NOT NULL, host_key TEXT NOT NULL,"
                      " top_frame_site_key TEXT NOT NULL, name TEXT NOT NULL, value TEXT NOT NULL,"
                      " encrypted_value BLOB NOT NULL, path TEXT NOT NULL, expires_utc INTEGER NOT NULL,"
                      " is_secure INTEGER NOT NULL, is_httponly INTEGER NOT NULL, last_access_utc INTEGER NOT NULL,"
                      " has_expires INTEGER NOT NULL, is_persistent INTEGER NOT NULL, priority INTEGER NOT NULL,"
                      " samesite INTEGER NOT NULL, source_scheme INTEGER NOT NULL, source_port INTEGER NOT NULL,"
                      " last_update_utc INTEGER NOT NULL,"
                      " UNIQUE (host_key, top_frame_site_key, name, path, source_scheme, source_port));";
    // The serial number goes into the cookie's name, so a host given twice becomes c1 and c2 and
    // does not break the UNIQUE rule.
    int serial = 0;
    for (const std::string& host : hosts) {
        const std::string number = std::to_string(++serial);
        sql += "INSERT INTO cookies VALUES(";
        sql += number + ", '" + host + "', '', 'c" + number;
        sql += "', 'v', x'', '/', 0, 1, 1, 0, 1, 1, 1, 0, 2, 443, 0);";
    }
    // The result is kept so that the connection is closed before the exception leaves.
    const int made = ::sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    ::sqlite3_close(db);
    if (made != SQLITE_OK)
        throw std::runtime_error("cannot fill the cookie database " + platform::path_to_utf8(path));
}

std::vector<std::string> hosts_in(const std::filesystem::path& path)
{
    std::vector<std::string> hosts;
    sqlite3* db = nullptr;
    // Read-only and without the create flag, a missing file is an error and is not created by
    // looking.
    if (::sqlite3_open_v2(platform::path_to_utf8(path).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        ::sqlite3_prepare_v2(db, "SELECT host_key FROM cookies ORDER BY host_key", -1, &statement, nullptr);
        // The statement stays null when it cannot be prepared, for example without a cookies
        // table, and the list then stays empty.
        while (statement && ::sqlite3_step(statement) == SQLITE_ROW)
            hosts.emplace_back(reinterpret_cast<const char*>(::sqlite3_column_text(statement, 0)));
        ::sqlite3_finalize(statement);
    }
    ::sqlite3_close(db);
    return hosts;
}

}  // namespace sovex::test

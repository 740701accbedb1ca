#pragma once
// A browser's cookie database, read and pruned in place with SQLite: the
// rows of the sites a keep list refuses go, the others stay, and nothing of a
// deleted cookie stays readable in the database, its write-ahead log or its
// free pages. Every problem is found before anything changes and leaves the
// database and its -wal, -journal and -shm files as they were.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sovex::cookies {

// Where the host of a cookie is: Chromium's cookies.host_key, Firefox's moz_cookies.host.
enum class CookieSchema { chromium, firefox };

// One host as the browser stored it ("example.com", ".example.com") and its cookies.
struct CookieSite {
    std::string host;
    std::uint64_t cookies = 0;
};

enum class CookieProblem {
    none,
    link,            // the database (or its -wal, -journal, -shm) is a symbolic link or reparse point
    not_regular,     // a folder, a device
    locked,          // another program (the browser) holds it
    corrupt,         // not a database, or damaged
    unknown_schema,  // no Chromium nor Firefox cookie table
    failed,          // anything else SQLite or the system refused
};

struct CookieSites {
    CookieProblem problem = CookieProblem::none;
    std::string error;  // SQLite's or the system's message
    CookieSchema schema {};
    std::vector<CookieSite> sites;  // most cookies first, then by host
};

// The cookies per host, rows still in the write-ahead log included. Writes
// nothing: no journal, no -shm, no checkpoint (only a transaction a crash
// left half-done in a rollback journal is undone first, as SQLite does for
// any reader). Fails `locked` while another program holds the database,
// rather than waiting.
CookieSites read_cookie_sites(const std::filesystem::path& database);

struct CookiePrune {
    CookieProblem problem = CookieProblem::none;
    std::string error;
    std::uint64_t removed_cookies = 0;
    std::uint64_t removed_sites = 0;
    std::uint64_t kept_cookies = 0;
    std::uint64_t kept_sites = 0;
};

// Deletes, in one transaction, the rows of every host `keep` refuses (it is
// asked once per host, as stored), after checking that exactly the kept rows
// remain. When a quarter or more of the rows go, the file is rebuilt
// (VACUUM); otherwise the deleted bytes are overwritten in place
// (secure_delete). The log is then checkpointed and removed, the journal
// removed. A problem found before the commit changes nothing; one in the
// tidying after it (rebuild, checkpoint) is reported with the counts, the
// rows being gone already.
CookiePrune prune_cookies(const std::filesystem::path& database,
                          const std::function<bool(std::string_view host)>& keep);

}  // namespace sovex::cookies

#pragma once
// Cookie databases under a cookie keep list: the scan counts what a prune
// would take, the clean prunes; the database itself is never deleted then.

#include "engine/cleanup_target.hpp"
#include "engine/report.hpp"
#include "engine/run_rules.hpp"

#include "cookies/cookie_jar.hpp"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sovex {
class CleanerEngine;
}

namespace sovex::engine_detail {

inline bool prunes_cookies(const CleanupTarget& target, const RunRules& rules)
{
    return target.cookie_database && !rules.cookie_keep().empty();
}

// The sites whose cookies would go, by name (site_of_host), most cookies
// first; adds them to the report, with one log line. A database that cannot
// be read has none, and its line says why.
std::vector<cookies::CookieSite> count_cookies(const CleanerEngine& engine, const CleanupTarget& target,
                                               const RunRules& rules, ScanReport& report);

// Whether a host's cookies stay, asked once per host as the database stores it.
using CookieKeep = std::function<bool(std::string_view host)>;

// What the keep list keeps.
CookieKeep keep_list_keeps(const RunRules& rules);

// Deletes the cookies of the hosts `keep` refuses; the report counts sites by
// name. A database left whole counts as a file skipped, with one log line
// saying why.
void prune_target_cookies(const CleanerEngine& engine, const std::string& label, const std::filesystem::path& path,
                          const CookieKeep& keep, CleanReport& report);

// The sites whose cookies the cookie databases among `targets` hold, each
// once by its name (a leading "." dropped), most cookies first. A database
// that cannot be read adds nothing.
std::vector<cookies::CookieSite> cookie_sites_of(const std::vector<CleanupTarget>& targets);

}  // namespace sovex::engine_detail

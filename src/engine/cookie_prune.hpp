#pragma once
// Cookie databases under a cookie keep list: the scan counts what a prune
// would take, the clean prunes; the database itself is never deleted then.

#include "engine/cleanup_target.hpp"
#include "engine/report.hpp"
#include "engine/run_rules.hpp"

#include "cookies/cookie_jar.hpp"

#include <vector>

namespace sovex {
class CleanerEngine;
}

namespace sovex::engine_detail {

inline bool prunes_cookies(const CleanupTarget& target, const RunRules& rules)
{
    return target.cookie_database && !rules.cookie_keep().empty();
}

// Adds the cookies and sites that would go to the report, with one log line.
void count_cookies(const CleanerEngine& engine, const CleanupTarget& target, const RunRules& rules,
                   ScanReport& report);

// Deletes the other sites' cookies; a database left whole counts as a file
// skipped, with one log line saying why.
void prune_target_cookies(const CleanerEngine& engine, const CleanupTarget& target, const RunRules& rules,
                          CleanReport& report);

// The sites whose cookies the cookie databases among `targets` hold, each
// once by its name (a leading "." dropped), most cookies first. A database
// that cannot be read adds nothing.
std::vector<cookies::CookieSite> cookie_sites_of(const std::vector<CleanupTarget>& targets);

}  // namespace sovex::engine_detail

#include "engine/cookie_prune.hpp"

#include "cookies/cookie_domains.hpp"
#include "cookies/cookie_jar.hpp"
#include "engine/cleaner_engine.hpp"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <system_error>

namespace sovex::engine_detail {

namespace {

std::string reason(const CleanerEngine& engine, cookies::CookieProblem problem, const std::string& error)
{
    switch (problem) {
    case cookies::CookieProblem::locked: return engine.tr("cookie_locked");
    case cookies::CookieProblem::corrupt: return engine.tr("cookie_corrupt");
    case cookies::CookieProblem::unknown_schema: return engine.tr("cookie_unknown_schema");
    case cookies::CookieProblem::link:
    case cookies::CookieProblem::not_regular: return engine.tr("cookie_not_a_file");
    case cookies::CookieProblem::failed:
    case cookies::CookieProblem::none: break;
    }
    return error;
}

bool present(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

// Hosts merged into sites, most cookies first, then by name.
std::vector<cookies::CookieSite> by_site(const std::vector<cookies::CookieSite>& hosts)
{
    std::map<std::string, std::uint64_t> counts;
    for (const cookies::CookieSite& host : hosts)
        counts[cookies::site_of_host(host.host)] += host.cookies;
    std::vector<cookies::CookieSite> sites;
    sites.reserve(counts.size());
    for (auto& [name, cookies_held] : counts)
        sites.push_back({name, cookies_held});
    std::stable_sort(sites.begin(), sites.end(),
                     [](const cookies::CookieSite& a, const cookies::CookieSite& b) { return a.cookies > b.cookies; });
    return sites;
}

}  // namespace

std::vector<cookies::CookieSite> count_cookies(const CleanerEngine& engine, const CleanupTarget& target,
                                               const RunRules& rules, ScanReport& report)
{
    if (!present(target.path))
        return {};
    const cookies::CookieSites read = cookies::read_cookie_sites(target.path);
    if (read.problem != cookies::CookieProblem::none) {
        engine.log(engine.tr("log_cookies_left", {{"label", target.label}, {"reason", reason(engine, read.problem, read.error)}}));
        return {};
    }
    std::vector<cookies::CookieSite> going;
    for (const cookies::CookieSite& site : read.sites) {
        if (!cookies::host_is_kept(site.host, rules.cookie_keep()))
            going.push_back(site);
    }
    going = by_site(going);
    std::uint64_t cookies_going = 0;
    for (const cookies::CookieSite& site : going)
        cookies_going += site.cookies;
    report.cookies_to_remove += cookies_going;
    report.cookie_sites_to_remove += going.size();
    engine.log(engine.tr("log_cookies_found",
                         {{"label", target.label}, {"cookies", cookies_going}, {"sites", going.size()}}));
    return going;
}

CookieKeep keep_list_keeps(const RunRules& rules)
{
    return [&kept = rules.cookie_keep()](std::string_view host) { return cookies::host_is_kept(host, kept); };
}

void prune_target_cookies(const CleanerEngine& engine, const std::string& label, const std::filesystem::path& path,
                          const CookieKeep& keep, CleanReport& report)
{
    if (!present(path))
        return;
    // The database counts hosts as stored; the report counts sites.
    std::set<std::string> kept_sites;
    std::set<std::string> removed_sites;
    const cookies::CookiePrune pruned = cookies::prune_cookies(path, [&](std::string_view host) {
        const bool kept = keep(host);
        (kept ? kept_sites : removed_sites).insert(cookies::site_of_host(host));
        return kept;
    });
    report.removed_cookies += pruned.removed_cookies;
    report.kept_cookies += pruned.kept_cookies;
    // Counts come back only once the rows were weighed and, for a removal, deleted.
    if (pruned.removed_cookies + pruned.kept_cookies > 0) {
        report.removed_cookie_sites += removed_sites.size();
        report.kept_cookie_sites += kept_sites.size();
    }
    if (pruned.problem == cookies::CookieProblem::none) {
        engine.log(engine.tr("log_cookies_pruned", {{"label", label},
                                                    {"removed", pruned.removed_cookies},
                                                    {"sites", removed_sites.size()},
                                                    {"kept", pruned.kept_cookies}}));
        return;
    }
    // Rows already gone when the tidying after the commit failed are counted above.
    ++report.skipped_files;
    ++report.files_handled;
    if (pruned.problem == cookies::CookieProblem::locked)
        ++report.in_use_files;
    else
        ++report.failed_files;
    engine.log(engine.tr("log_cookies_left", {{"label", label}, {"reason", reason(engine, pruned.problem, pruned.error)}}));
}

std::vector<cookies::CookieSite> cookie_sites_of(const std::vector<CleanupTarget>& targets)
{
    std::vector<cookies::CookieSite> hosts;
    for (const CleanupTarget& target : targets) {
        if (!target.cookie_database || !present(target.path))
            continue;
        std::vector<cookies::CookieSite> read = cookies::read_cookie_sites(target.path).sites;
        hosts.insert(hosts.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    }
    std::vector<cookies::CookieSite> sites = by_site(hosts);
    // A host stored without a name names no site to keep.
    std::erase_if(sites, [](const cookies::CookieSite& site) { return site.host.empty(); });
    return sites;
}

}  // namespace sovex::engine_detail

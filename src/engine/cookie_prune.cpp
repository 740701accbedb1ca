#include "engine/cookie_prune.hpp"

#include "cookies/cookie_domains.hpp"
#include "cookies/cookie_jar.hpp"
#include "engine/cleaner_engine.hpp"

#include <algorithm>
#include <map>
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

bool present(const CleanupTarget& target)
{
    std::error_code error;
    return std::filesystem::symlink_status(target.path, error).type() != std::filesystem::file_type::not_found;
}

}  // namespace

void count_cookies(const CleanerEngine& engine, const CleanupTarget& target, const RunRules& rules,
                   ScanReport& report)
{
    if (!present(target))
        return;
    const cookies::CookieSites read = cookies::read_cookie_sites(target.path);
    if (read.problem != cookies::CookieProblem::none) {
        engine.log(engine.tr("log_cookies_left", {{"label", target.label}, {"reason", reason(engine, read.problem, read.error)}}));
        return;
    }
    std::uint64_t cookies_going = 0;
    std::uint64_t sites_going = 0;
    for (const cookies::CookieSite& site : read.sites) {
        if (cookies::host_is_kept(site.host, rules.cookie_keep()))
            continue;
        cookies_going += site.cookies;
        ++sites_going;
    }
    report.cookies_to_remove += cookies_going;
    report.cookie_sites_to_remove += sites_going;
    engine.log(engine.tr("log_cookies_found",
                         {{"label", target.label}, {"cookies", cookies_going}, {"sites", sites_going}}));
}

void prune_target_cookies(const CleanerEngine& engine, const CleanupTarget& target, const RunRules& rules,
                          CleanReport& report)
{
    if (!present(target))
        return;
    const std::vector<std::string>& kept = rules.cookie_keep();
    const cookies::CookiePrune pruned = cookies::prune_cookies(
        target.path, [&kept](std::string_view host) { return cookies::host_is_kept(host, kept); });
    report.removed_cookies += pruned.removed_cookies;
    report.removed_cookie_sites += pruned.removed_sites;
    report.kept_cookies += pruned.kept_cookies;
    report.kept_cookie_sites += pruned.kept_sites;
    if (pruned.problem == cookies::CookieProblem::none) {
        engine.log(engine.tr("log_cookies_pruned", {{"label", target.label},
                                                    {"removed", pruned.removed_cookies},
                                                    {"sites", pruned.removed_sites},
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
    engine.log(engine.tr("log_cookies_left",
                         {{"label", target.label}, {"reason", reason(engine, pruned.problem, pruned.error)}}));
}

std::vector<cookies::CookieSite> cookie_sites_of(const std::vector<CleanupTarget>& targets)
{
    std::map<std::string, std::uint64_t> counts;
    for (const CleanupTarget& target : targets) {
        if (!target.cookie_database || !present(target))
            continue;
        for (const cookies::CookieSite& site : cookies::read_cookie_sites(target.path).sites) {
            const std::string name = site.host.starts_with('.') ? site.host.substr(1) : site.host;
            if (!name.empty())
                counts[name] += site.cookies;
        }
    }
    std::vector<cookies::CookieSite> sites;
    for (const auto& [name, cookies_held] : counts)
        sites.push_back({name, cookies_held});
    std::stable_sort(sites.begin(), sites.end(),
                     [](const cookies::CookieSite& a, const cookies::CookieSite& b) { return a.cookies > b.cookies; });
    return sites;
}

}  // namespace sovex::engine_detail

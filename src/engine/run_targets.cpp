// The targets of a scan or clean: the catalogue less the data of browsers
// found running. A running browser rewrites its files as it goes and holds
// some open; cleaning under it would tear its profile, so it is left whole.
#include "engine/cleaner_engine.hpp"
#include "engine/run_question.hpp"

#include <algorithm>

namespace sovex {

using engine_detail::BrowserSpan;
using engine_detail::BrowserSpans;

namespace {

template <typename Item>
bool contains(const std::vector<Item>& items, const Item& item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

// Each lock folder once: a Chromium-family user data folder serves all its profiles.
std::vector<platform::BrowserProfile> lock_folders(const BrowserSpans& spans)
{
    std::vector<platform::BrowserProfile> profiles;
    for (const BrowserSpan& span : spans) {
        const bool known = std::any_of(profiles.begin(), profiles.end(), [&](const platform::BrowserProfile& other) {
            return other.browser == span.profile.browser && other.folder == span.profile.folder;
        });
        if (!known)
            profiles.push_back(span.profile);
    }
    return profiles;
}

}  // namespace

std::vector<CleanupTarget> CleanerEngine::run_targets(SectionSet sections, engine_detail::RunRules& rules) const
{
    BrowserSpans spans;
    std::vector<CleanupTarget> targets = catalogue(sections, spans);
    if (spans.empty())
        return targets;
    const std::vector<platform::Browser> running = platform_.running_browsers(lock_folders(spans));
    std::vector<bool> leave(targets.size(), false);
    // In catalogue order, one line per browser however many profiles it has.
    for (const BrowserSpan& span : spans) {
        const platform::Browser browser = span.profile.browser;
        if (!contains(running, browser))
            continue;
        std::fill(leave.begin() + std::ptrdiff_t(span.first), leave.begin() + std::ptrdiff_t(span.end), true);
        const std::string name(platform::browser_name(browser));
        if (rules.leave_out_browser(name))
            log(tr("log_browser_open", {{"browser", name}}));
    }
    std::vector<CleanupTarget> kept;
    kept.reserve(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (!leave[i])
            kept.push_back(std::move(targets[i]));
    }
    return kept;
}

CleanChoice CleanerEngine::clean_choice(SectionSet sections, const RunFilters& filters) const
{
    CleanChoice choice {sections, {}, platform_.catalogue_kind()};
    if (!sections.contains(Section::browser_data))
        return choice;
    choice.cookies_kept = !filters.cookie_keep.empty();
    try {
        // Only what is there goes, and a file the keep list names stays.
        const engine_detail::RunRules rules = run_rules({filters});
        for (const CleanupTarget& target : get_cleanup_targets_for_sections({Section::browser_data})) {
            if (engine_detail::path_exists(target.path) && !rules.keeps_name(target.path.filename().native())) {
                const BrowserLoss loss = browser_loss_of(target);
                choice.browser.sign_in |= loss.sign_in;
                choice.browser.history |= loss.history;
                choice.browser.tabs |= loss.tabs;
            }
        }
    } catch (const std::exception&) {
        // Profiles that cannot be listed now may still be cleaned: warn of everything.
        choice.browser = ALL_BROWSER_DATA;
    }
    return choice;
}

}  // namespace sovex

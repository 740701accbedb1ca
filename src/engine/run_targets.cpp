// The targets of a scan or clean: the catalogue less the data of browsers
// found running. A running browser rewrites its files as it goes and holds
// some open; cleaning under it would tear its profile, so it is left whole.
#include "engine/cleaner_engine.hpp"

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

std::vector<CleanupTarget> CleanerEngine::run_targets(SectionSet sections, std::vector<std::string>& left_out,
                                                      std::vector<Section>* of_sections) const
{
    BrowserSpans spans;
    std::vector<CleanupTarget> targets = catalogue(sections, spans, of_sections);
    if (spans.empty())
        return targets;
    const std::vector<platform::Browser> running = platform_.running_browsers(lock_folders(spans));
    std::vector<bool> leave(targets.size(), false);
    std::vector<platform::Browser> said;
    // In catalogue order, one line per browser however many profiles it has.
    for (const BrowserSpan& span : spans) {
        const platform::Browser browser = span.profile.browser;
        if (!contains(running, browser))
            continue;
        std::fill(leave.begin() + std::ptrdiff_t(span.first), leave.begin() + std::ptrdiff_t(span.end), true);
        if (contains(said, browser))
            continue;
        said.push_back(browser);
        const std::string name(platform::browser_name(browser));
        log(tr("log_browser_open", {{"browser", name}}));
        left_out.push_back(name);
    }
    std::vector<CleanupTarget> kept;
    kept.reserve(targets.size());
    std::size_t kept_sections = 0;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (leave[i])
            continue;
        kept.push_back(std::move(targets[i]));
        if (of_sections)
            (*of_sections)[kept_sections++] = (*of_sections)[i];
    }
    if (of_sections)
        of_sections->resize(kept_sections);
    return kept;
}

}  // namespace sovex

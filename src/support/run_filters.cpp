/*
 * Converts the run filters between the settings JSON and RunFilters. Reading judges each member by
 * itself: one that is missing, of the wrong type or out of range leaves its default, and a bad
 * list entry is skipped alone.
 */
#include "support/run_filters.hpp"

#include "cookies/cookie_domains.hpp"
#include "platform/platform.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace sovex {

namespace {

bool is_separator(char c)
{
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

}  // namespace

KeepEntry classify_keep_entry(std::string_view entry)
{
    if (entry.empty() || entry.find('\0') != std::string_view::npos)
        return KeepEntry::invalid;
    // Without a separator "*.log" is a pattern; "logs/a" has one and is not absolute, so it ends
    // up invalid.
    if (std::none_of(entry.begin(), entry.end(), is_separator))
        return entry == "." || entry == ".." ? KeepEntry::invalid : KeepEntry::pattern;
    return platform::path_from_utf8(entry).is_absolute() ? KeepEntry::folder : KeepEntry::invalid;
}

RunFilters read_run_filters(const Settings& settings)
{
    RunFilters filters;
    const auto age = settings.find("min_age_hours");
    // The range is checked on 64 bits before narrowing to 32, so 4294967297 is left out instead of
    // wrapping to 1.
    if (age != settings.end() && age->is_number_unsigned() && age->get<std::uint64_t>() <= MAX_MIN_AGE_HOURS)
        filters.min_age_hours = age->get<std::uint32_t>();
    const auto keep = settings.find("keep");
    if (keep != settings.end() && keep->is_array()) {
        for (const auto& entry : *keep) {
            if (entry.is_string() && classify_keep_entry(entry.get<std::string>()) != KeepEntry::invalid)
                filters.keep.push_back(entry.get<std::string>());
        }
    }
    const auto sites = settings.find("cookie_keep");
    if (sites != settings.end() && sites->is_array()) {
        for (const auto& entry : *sites) {
            const std::optional<std::string> site
                = entry.is_string() ? cookies::normalized_site(entry.get<std::string>()) : std::nullopt;
            // Compared after normalizing, so two spellings of one site are kept once, at the first
            // one's place.
            if (site && std::find(filters.cookie_keep.begin(), filters.cookie_keep.end(), *site)
                            == filters.cookie_keep.end())
                filters.cookie_keep.push_back(*site);
        }
    }
    return filters;
}

void store_run_filters(Settings& settings, const RunFilters& filters)
{
    settings["min_age_hours"] = filters.min_age_hours;
    settings["keep"] = filters.keep;
    // An emptied list must still overwrite a stored one, or the old sites would return at the next
    // read.
    if (!filters.cookie_keep.empty() || settings.contains("cookie_keep"))
        settings["cookie_keep"] = filters.cookie_keep;
}

}  // namespace sovex

#pragma once
// What the user keeps out of every run, whatever the sections, as the
// settings file holds it: "min_age_hours" and "keep".

#include "support/settings.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sovex {

struct RunFilters {
    // A file changed less than this many hours ago is left alone (on POSIX
    // the later of its content and status change); 0 turns the filter off.
    std::uint32_t min_age_hours = 0;
    // Absolute folders and file-name patterns with * and ?.
    std::vector<std::string> keep;
    // Sites whose cookies stay (normalized site names). With any, a cookie
    // database loses only the other sites' rows instead of going whole.
    std::vector<std::string> cookie_keep;

    bool operator==(const RunFilters&) const = default;
};

// The ages offered in the windows, in hours.
inline constexpr std::array<std::uint32_t, 5> MIN_AGE_CHOICES {0, 1, 24, 72, 168};
// The largest age the settings file and the command line accept: ten years.
inline constexpr std::uint32_t MAX_MIN_AGE_HOURS = 24 * 366 * 10;

enum class KeepEntry { folder, pattern, invalid };

// A folder is an absolute path; a pattern is a file name, * and ? allowed,
// without a folder separator; anything else (empty, relative path, NUL) is
// invalid.
KeepEntry classify_keep_entry(std::string_view entry);

// The filters of settings read_settings found no problem in. A run never
// starts from settings with a problem (a member the rules of
// settings_members.hpp refuse); should such a value reach here, it is left
// out, never converted.
RunFilters read_run_filters(const Settings& settings);
// Writes the members, keeping the others in their place; "cookie_keep" only
// once it holds a site or is there already.
void store_run_filters(Settings& settings, const RunFilters& filters);

}  // namespace sovex

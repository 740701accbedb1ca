#pragma once
// What the user chose for automatic cleaning, as the settings file holds it:
// "auto_clean" (the schedule's code), "auto_clean_below_gb" (the free-space
// limit of the low-space schedule) and "auto_clean_sections" (what a run
// cleans). A value the program cannot read keeps the schedule off and says
// so: an automatic run never guesses what the user meant.

#include "engine/sections.hpp"
#include "support/run_filters.hpp"
#include "support/settings.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sovex {

enum class Schedule { off, daily, weekly, monthly, low_space };

inline constexpr std::array ALL_SCHEDULES {Schedule::off, Schedule::daily, Schedule::weekly, Schedule::monthly,
                                           Schedule::low_space};

// "off", "daily", "weekly", "monthly", "low-space": the settings file's and
// sovex-cli's words.
std::string_view schedule_code(Schedule schedule);
std::optional<Schedule> schedule_from_code(std::string_view code);

// Never the browsers' data or the Recycle Bin unless the user ticks them.
inline constexpr std::array DEFAULT_AUTO_SECTIONS {Section::windows_core, Section::third_party};
// An automatic run leaves alone what changed in the last day, whatever the
// manual age setting says: nobody is there to see what it takes.
inline constexpr std::uint32_t AUTO_MIN_AGE_HOURS = 24;
inline constexpr std::uint32_t DEFAULT_BELOW_GB = 10;
inline constexpr std::uint32_t MAX_BELOW_GB = 1024 * 1024;

struct AutoClean {
    Schedule schedule = Schedule::off;
    // low_space: clean when the system drive has less than this many GiB free.
    std::uint32_t below_gb = DEFAULT_BELOW_GB;
    // In the order of the sections; never empty while the schedule is on.
    std::vector<Section> sections {DEFAULT_AUTO_SECTIONS.begin(), DEFAULT_AUTO_SECTIONS.end()};

    bool operator==(const AutoClean&) const = default;
};

// A member whose value cannot be read: its name and the value as JSON text.
struct AutoCleanFault {
    std::string member;
    std::string value;
};

struct AutoCleanRead {
    AutoClean value;  // schedule off when `fault` is set
    std::optional<AutoCleanFault> fault;
};

AutoCleanRead read_auto_clean(const Settings& settings);
// Writes the three members, keeping the others in their place.
void store_auto_clean(Settings& settings, const AutoClean& auto_clean);

// The filters of an automatic run: the user's keep list, and an age of at
// least AUTO_MIN_AGE_HOURS.
RunFilters auto_run_filters(RunFilters manual);

}  // namespace sovex

/*
 * Turns the filters, start time and user of one run into limits fixed at construction, which
 * removal_rule hands out by target mode, and collects the browsers the run leaves out.
 */
#include "engine/run_rules.hpp"

#include <algorithm>

namespace sovex::engine_detail {

namespace {

std::int64_t seconds_of(std::chrono::system_clock::time_point now)
{
    return std::int64_t(std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count());
}

// The latest change time a file may have, in seconds since the epoch: at 100000 with 24 hours it
// is 100000 - 86400 = 13600.
std::int64_t newest_change_for(std::uint32_t min_age_hours, std::chrono::system_clock::time_point now)
{
    if (min_age_hours == 0)
        return platform::NO_CHANGE_LIMIT;
    return seconds_of(now) - std::int64_t(min_age_hours) * 60 * 60;
}

}  // namespace

// newest_shared_ is computed from newest_change_, so the class must declare newest_change_ first.
// Taking the smaller keeps the stricter of the user's age and the shared one.
RunRules::RunRules(const RunFilters& filters, std::chrono::system_clock::time_point now, std::uint32_t user)
    : min_age_hours_(filters.min_age_hours), cookie_keep_(filters.cookie_keep), user_(user),
      newest_change_(newest_change_for(filters.min_age_hours, now)),
      newest_shared_(std::min(newest_change_, seconds_of(now) - SHARED_TEMP_MIN_AGE)), keep_patterns_(filters.keep),
      kept_folders_(filters.keep)
{
}

platform::RemovalRule RunRules::removal_rule(TargetMode mode) const
{
    switch (mode) {
    case TargetMode::owned: return {newest_change_, user_};
    case TargetMode::shared_temp: return {newest_shared_, user_};
    default: return {newest_change_, std::nullopt};
    }
}

// True only the first time a name is given; repeats are not added.
bool RunRules::leave_out_browser(const std::string& name)
{
    if (std::find(browsers_left_out_.begin(), browsers_left_out_.end(), name) != browsers_left_out_.end())
        return false;
    browsers_left_out_.push_back(name);
    return true;
}

}  // namespace sovex::engine_detail

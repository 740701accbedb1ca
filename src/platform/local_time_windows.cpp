#include "platform/auto_task.hpp"

#include <ctime>

namespace sovex::platform {
namespace {

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
long long days_from_civil(long long year, unsigned month, unsigned day)
{
    year -= month <= 2;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const unsigned year_of_era = unsigned(year - era * 400);
    const unsigned day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + static_cast<long long>(day_of_era) - 719468;
}

long long seconds_of(const std::tm& time)
{
    const long long days = days_from_civil(time.tm_year + 1900LL, unsigned(time.tm_mon + 1), unsigned(time.tm_mday));
    return days * 86400 + time.tm_hour * 3600LL + time.tm_min * 60LL + time.tm_sec;
}

}  // namespace

// The offset is what separates the two calendars' readings of the moment, so
// it is the one in force then, summer time included.
std::optional<LocalTime> local_time(std::time_t moment)
{
    std::tm local {};
    std::tm utc {};
    if (::localtime_s(&local, &moment) != 0 || ::gmtime_s(&utc, &moment) != 0)
        return std::nullopt;
    const long long offset_seconds = seconds_of(local) - seconds_of(utc);
    return LocalTime {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                      local.tm_sec,         int(offset_seconds / 60)};
}

}  // namespace sovex::platform

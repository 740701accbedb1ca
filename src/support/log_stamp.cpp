/*
 * Builds the bracketed time prefix of log lines and keeps the latest one per thread, formatting
 * again only when the clock's second differs.
 */
#include "support/log_stamp.hpp"

#include "platform/platform.hpp"

#include <chrono>

namespace sovex {

namespace {

void append_two_digits(std::string& out, int value)
{
    // The remainders keep the last two digits: 7 gives "07", 123 gives "23".
    out += char('0' + value / 10 % 10);
    out += char('0' + value % 10);
}

}  // namespace

std::string log_stamp(int hour, int minute, int second)
{
    std::string stamp = "[";
    append_two_digits(stamp, hour);
    stamp += ':';
    append_two_digits(stamp, minute);
    stamp += ':';
    append_two_digits(stamp, second);
    stamp += "] ";
    return stamp;
}

const std::string& current_log_stamp()
{
    thread_local std::time_t cached_second = -1;
    thread_local std::string cached;
    const std::time_t second = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    if (second != cached_second) {
        const std::optional<platform::ClockTime> now = platform::local_clock_time(second);
        cached = now ? log_stamp(now->hour, now->minute, now->second) : std::string("[??:??:??] ");
        cached_second = second;
    }
    // The reference is to this thread's own string, which a later call may rewrite; copy it to
    // keep it.
    return cached;
}

}  // namespace sovex

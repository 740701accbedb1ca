#include "cli/progress_line.hpp"

#include "engine/report_text.hpp"

#include <algorithm>
#include <cmath>

namespace sovex::cli {

namespace {

bool is_continuation_byte(char c)
{
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

// The last `count` characters of UTF-8 text.
std::string_view utf8_tail(std::string_view text, std::size_t count)
{
    std::size_t start = text.size();
    while (start > 0 && count > 0) {
        --start;
        if (!is_continuation_byte(text[start]))
            --count;
    }
    return text.substr(start);
}

std::string two_digits(std::uint64_t value)
{
    std::string text = std::to_string(value);
    if (text.size() < 2)
        text.insert(text.begin(), '0');
    return text;
}

}  // namespace

std::size_t utf8_length(std::string_view text)
{
    return std::size_t(std::count_if(text.begin(), text.end(), [](char c) { return !is_continuation_byte(c); }));
}

std::uint64_t progress_percent(std::uint64_t current, std::uint64_t total)
{
    if (total == 0)
        return 0;
    // nearbyint follows the default rounding mode, to nearest with ties to even.
    return std::uint64_t(std::nearbyint(double(current) / double(total) * 100.0));
}

std::string eta_text(double elapsed_seconds, std::uint64_t current, std::uint64_t total)
{
    if (current > 0 && current < total) {
        const double elapsed = std::max(elapsed_seconds, 0.001);
        const auto left = std::uint64_t(elapsed / double(current) * double(total - current));
        return "ETA " + two_digits(left / 60) + ":" + two_digits(left % 60);
    }
    if (total > 0 && current >= total)
        return "ETA 00:00";
    return "ETA --";
}

std::string progress_event_line(std::uint64_t current, std::uint64_t total, std::string_view status,
                                std::string_view detail)
{
    std::string line = "progress " + std::to_string(current) + "/" + std::to_string(total) + " ";
    line += status;
    line += " | ";
    line += detail;
    return line;
}

std::string progress_status_line(std::uint64_t current, std::uint64_t total, double elapsed_seconds,
                                 std::string_view raw_detail, std::size_t columns)
{
    // Escaped before it is fitted, so the escapes count towards the width.
    const std::string detail = escape_controls(raw_detail);
    const std::uint64_t shown = total > 0 ? std::min(current, total) : 0;
    std::string line = std::to_string(progress_percent(current, total)) + "%  " + std::to_string(shown) + " / "
                       + std::to_string(total) + "  " + eta_text(elapsed_seconds, current, total);
    if (detail.empty() || line.size() + 2 >= columns)
        return line.substr(0, columns);
    line += "  ";
    const std::size_t room = columns - line.size();
    if (utf8_length(detail) <= room) {
        line += detail;
    } else if (room > 3) {
        line += "...";
        line += utf8_tail(detail, room - 3);
    }
    return line;
}

}  // namespace sovex::cli

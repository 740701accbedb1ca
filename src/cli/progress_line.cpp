#include "cli/progress_line.hpp"

#include "engine/report_text.hpp"
#include "support/progress_text.hpp"

#include <algorithm>

namespace sovex::cli {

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
    const auto done = std::int64_t(current);
    const auto all = std::int64_t(total);
    std::string line = std::to_string(progress_text::progress_percent(done, all)) + "%  " + std::to_string(shown)
                       + " / " + std::to_string(total) + "  " + progress_text::eta_text(done, all, elapsed_seconds);
    if (detail.empty() || line.size() + 2 >= columns)
        return line.substr(0, columns);
    line += "  ";
    line += progress_text::shorten_detail(detail, columns - line.size());
    return line;
}

}  // namespace sovex::cli

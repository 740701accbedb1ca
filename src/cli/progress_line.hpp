#pragma once
// Text forms of a clean's progress calls for the terminal; the percent, the
// time left and the shortening are the window's (support/progress_text.hpp).

#include <cstdint>
#include <string>
#include <string_view>

namespace sovex::cli {

// "progress CURRENT/TOTAL STATUS | DETAIL": one line per call, for --progress.
std::string progress_event_line(std::uint64_t current, std::uint64_t total, std::string_view status,
                                std::string_view detail);

// The self-updating terminal line: "42%  420 / 1000  ETA 00:12  detail", cut to
// at most `columns` characters by shortening the detail from its start; the
// detail's control characters are escaped.
std::string progress_status_line(std::uint64_t current, std::uint64_t total, double elapsed_seconds,
                                 std::string_view detail, std::size_t columns);

}  // namespace sovex::cli

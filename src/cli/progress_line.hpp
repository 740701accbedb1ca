#pragma once
// Text forms of a clean's progress calls, as the window shows them.

#include <cstdint>
#include <string>
#include <string_view>

namespace sovex::cli {

// Rounded to the nearest whole percent, ties to even; 0 when total is 0; not capped.
std::uint64_t progress_percent(std::uint64_t current, std::uint64_t total);

// "ETA mm:ss" from the time the run has taken so far; "ETA 00:00" when done, "ETA --" before any step.
std::string eta_text(double elapsed_seconds, std::uint64_t current, std::uint64_t total);

// "progress CURRENT/TOTAL STATUS | DETAIL": one line per call, for --progress.
std::string progress_event_line(std::uint64_t current, std::uint64_t total, std::string_view status,
                                std::string_view detail);

// The self-updating terminal line: "42%  420 / 1000  ETA 00:12  detail", cut to
// at most `columns` characters by shortening the detail from its start; the
// detail's control characters are escaped.
std::string progress_status_line(std::uint64_t current, std::uint64_t total, double elapsed_seconds,
                                 std::string_view detail, std::size_t columns);

// Characters (not bytes) of UTF-8 text.
std::size_t utf8_length(std::string_view text);

}  // namespace sovex::cli

#pragma once
// The text forms of a run's progress that the command line and the window
// both show, on UTF-8 text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sovex {

// Characters (code points, not bytes) of UTF-8 text.
std::size_t utf8_length(std::string_view text);

// Apart from the window's QString forms of the same names (ui/progress_display.hpp).
namespace progress_text {

// Rounded to the nearest whole percent, ties to even (1 of 8 is 12, 3 of 8 is
// 38); 0 when total is 0 or less; not capped (5 of 4 is 125).
std::int64_t progress_percent(std::int64_t current, std::int64_t total);

// "ETA mm:ss" from the time the run has taken so far, minutes unbounded;
// "ETA 00:00" when done, "ETA --" before any step. With no elapsed time
// known, a run under way shows "ETA 00:00".
std::string eta_text(std::int64_t current, std::int64_t total, std::optional<double> elapsed_seconds);

inline constexpr std::size_t DETAIL_MAX_CHARS = 110;

// The detail whole when it has at most `max_chars` characters, else "..." and
// its last `max_chars - 3` characters; empty when it is longer and
// `max_chars` leaves no room past the dots.
std::string shorten_detail(std::string_view detail, std::size_t max_chars = DETAIL_MAX_CHARS);

}  // namespace progress_text
}  // namespace sovex

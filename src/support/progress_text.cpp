#include "support/progress_text.hpp"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace sovex {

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

std::string two_digits(std::int64_t value)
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

namespace progress_text {

std::int64_t progress_percent(std::int64_t current, std::int64_t total)
{
    if (total <= 0)
        return 0;
    // nearbyint in the default rounding mode sends ties to even; std::round would not.
    if (std::fegetround() != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    return static_cast<std::int64_t>(std::nearbyint(double(current) / double(total) * 100.0));
}

std::string eta_text(std::int64_t current, std::int64_t total, std::optional<double> elapsed_seconds)
{
    if (current > 0 && current < total) {
        const double elapsed = elapsed_seconds ? std::max(*elapsed_seconds, 0.001) : 0.0;
        const auto left = static_cast<std::int64_t>(elapsed / double(current) * double(total - current));
        return "ETA " + two_digits(left / 60) + ":" + two_digits(left % 60);
    }
    if (total > 0 && current >= total)
        return "ETA 00:00";
    return "ETA --";
}

std::string shorten_detail(std::string_view detail, std::size_t max_chars)
{
    // A text of at most max_chars bytes is short enough without counting,
    // which is nearly every detail of a cleanup.
    if (detail.size() <= max_chars || utf8_length(detail) <= max_chars)
        return std::string(detail);
    if (max_chars <= 3)
        return {};
    std::string shown = "...";
    shown += utf8_tail(detail, max_chars - 3);
    return shown;
}

}  // namespace progress_text
}  // namespace sovex

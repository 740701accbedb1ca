#include "support/format_bytes.hpp"

#include <array>
#include <charconv>

namespace sovex {

std::string format_bytes(std::uint64_t count)
{
    static constexpr std::array<const char*, 5> units {"B", "KB", "MB", "GB", "TB"};
    double value = static_cast<double>(count);
    std::size_t unit = 0;
    // The comparison is made before rounding: 1023.96 KB stays "1024.0 KB".
    while (value >= 1024.0 && unit + 1 < units.size()) {
        value /= 1024.0;
        ++unit;
    }
    // to_chars rounds the exact binary value, independent of the locale.
    std::array<char, 64> buffer {};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 1);
    std::string text(buffer.data(), result.ptr);
    text += ' ';
    text += units[unit];
    return text;
}

}  // namespace sovex

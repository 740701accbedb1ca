#pragma once
// Ordinal comparisons that ignore the case of ASCII letters only: the same in
// every locale, and enough for the fixed ASCII names and prefixes they test.

#include <cstddef>
#include <string_view>

namespace sovex::engine_detail {

template <typename Char>
constexpr Char ascii_lower(Char c)
{
    return c >= Char('A') && c <= Char('Z') ? Char(c - Char('A') + Char('a')) : c;
}

// `folded` is already lower case.
template <typename Char>
constexpr bool starts_with_folded(std::basic_string_view<Char> name, std::basic_string_view<Char> folded)
{
    if (name.size() < folded.size())
        return false;
    for (std::size_t i = 0; i < folded.size(); ++i) {
        if (ascii_lower(name[i]) != folded[i])
            return false;
    }
    return true;
}

template <typename Char>
constexpr bool ends_with_folded(std::basic_string_view<Char> name, std::basic_string_view<Char> folded)
{
    return name.size() >= folded.size() && starts_with_folded(name.substr(name.size() - folded.size()), folded);
}

template <typename Char>
constexpr bool equals_folded(std::basic_string_view<Char> name, std::basic_string_view<Char> folded)
{
    return name.size() == folded.size() && starts_with_folded(name, folded);
}

}  // namespace sovex::engine_detail

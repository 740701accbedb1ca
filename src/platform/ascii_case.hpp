#pragma once
// Case folding of ASCII letters only: the same in every locale, and enough
// for the fixed ASCII names, prefixes, drive letters and answers it compares.
// Names beyond ASCII fold as the file system does (fold_name_case).

#include <cstddef>
#include <string_view>

namespace sovex::platform {

template <typename Char>
constexpr Char ascii_lower(Char c)
{
    return c >= Char('A') && c <= Char('Z') ? Char(c - Char('A') + Char('a')) : c;
}

template <typename Char>
constexpr Char ascii_upper(Char c)
{
    return c >= Char('a') && c <= Char('z') ? Char(c - Char('a') + Char('A')) : c;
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

// Whether `text` is `ascii` but for the case of ASCII letters, in either.
template <typename Char>
constexpr bool equals_ignoring_ascii_case(std::basic_string_view<Char> text, std::string_view ascii)
{
    if (text.size() != ascii.size())
        return false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (ascii_lower(text[at]) != Char(static_cast<unsigned char>(ascii_lower(ascii[at]))))
            return false;
    }
    return true;
}

static_assert(ascii_lower('Q') == 'q' && ascii_lower('q') == 'q' && ascii_lower('@') == '@' && ascii_lower('[') == '[');
static_assert(ascii_upper(L'a') == L'A' && ascii_upper(L'z') == L'Z' && ascii_upper(L'{') == L'{');
static_assert(ascii_lower(char(0xC4)) == char(0xC4));
static_assert(equals_ignoring_ascii_case(std::string_view("uNc"), "UNC"));
static_assert(!equals_ignoring_ascii_case(std::string_view("UNC1"), "UNC"));

}  // namespace sovex::platform

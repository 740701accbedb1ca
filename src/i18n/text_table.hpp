#pragma once

// Building blocks of the language tables; only the i18n library includes this.

#include "i18n/texts.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace sovex::i18n::detail {

// Every language holds exactly this many keys: a table with a text too many
// does not compile, one with a text too few fails make_text_table.
inline constexpr std::size_t TEXT_COUNT = 317;

using TextTable = std::array<TextEntry, TEXT_COUNT>;

extern const TextTable ITALIAN_TEXTS;
extern const TextTable ENGLISH_TEXTS;
extern const TextTable SPANISH_TEXTS;
extern const TextTable GERMAN_TEXTS;
extern const TextTable FRENCH_TEXTS;

constexpr bool is_name_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Printable ASCII and line feeds only; braces only around a placeholder name.
consteval void check_text(std::string_view text)
{
    if (text.empty()) {
        throw "empty text";
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\n' && (c < ' ' || c > '~')) {
            throw "text not plain ASCII";
        }
        if (c == '}') {
            throw "brace outside a placeholder";
        }
        if (c == '{') {
            std::size_t end = i + 1;
            while (end < text.size() && is_name_char(text[end])) {
                ++end;
            }
            if (end == i + 1 || end == text.size() || text[end] != '}') {
                throw "brace outside a placeholder";
            }
            i = end;
        }
    }
}

// Sorted by key for the binary search of the lookup; the checks fail the build.
consteval TextTable make_text_table(TextTable table)
{
    std::sort(table.begin(), table.end(), [](const TextEntry& a, const TextEntry& b) { return a.key < b.key; });
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].key.empty()) {
            throw "a text is missing";
        }
        if (i > 0 && table[i].key == table[i - 1].key) {
            throw "key given twice";
        }
        check_text(table[i].text);
    }
    return table;
}

// A text put together at compile time from pieces, for the texts that name the
// support site.
struct JoinedText {
    std::array<char, 256> chars {};
    std::size_t size = 0;

    constexpr std::string_view view() const { return {chars.data(), size}; }
};

consteval JoinedText join_text(std::initializer_list<std::string_view> pieces)
{
    JoinedText joined;
    for (const std::string_view piece : pieces) {
        if (joined.size + piece.size() > joined.chars.size()) {
            throw "joined text too long";
        }
        for (const char c : piece) {
            joined.chars[joined.size++] = c;
        }
    }
    return joined;
}

}  // namespace sovex::i18n::detail

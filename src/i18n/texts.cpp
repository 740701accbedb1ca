#include "i18n/texts.hpp"

#include "i18n/text_table.hpp"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <variant>

namespace sovex::i18n {

constinit const std::array<LanguageTexts, 5> TRANSLATIONS {{
    {LANGUAGE_OPTIONS[0].code, detail::ITALIAN_TEXTS},
    {LANGUAGE_OPTIONS[1].code, detail::ENGLISH_TEXTS},
    {LANGUAGE_OPTIONS[2].code, detail::SPANISH_TEXTS},
    {LANGUAGE_OPTIONS[3].code, detail::GERMAN_TEXTS},
    {LANGUAGE_OPTIONS[4].code, detail::FRENCH_TEXTS},
}};

namespace {

// The fallback table must exist, or a missing text would have nowhere to go.
static_assert(std::ranges::any_of(LANGUAGE_OPTIONS, [](const LanguageOption& o) { return o.code == DEFAULT_LANGUAGE; }));

const LanguageTexts* find_language(std::string_view code)
{
    for (const LanguageTexts& language : TRANSLATIONS) {
        if (language.code == code) {
            return &language;
        }
    }
    return nullptr;
}

std::optional<std::string_view> find_text(const LanguageTexts& language, std::string_view key)
{
    // A clean may ask for the same key once per file. The key is compared by
    // its text: a key built at run time can reuse the buffer of another one.
    thread_local const LanguageTexts* last_language = nullptr;
    thread_local std::string last_key;
    thread_local std::string_view last_text;
    if (&language == last_language && key == last_key)
        return last_text;
    const auto by_key = [](const TextEntry& entry, std::string_view wanted) { return entry.key < wanted; };
    const auto found = std::lower_bound(language.texts.begin(), language.texts.end(), key, by_key);
    if (found == language.texts.end() || found->key != key) {
        return std::nullopt;
    }
    last_language = &language;
    last_key.assign(key);
    last_text = found->text;
    return found->text;
}

const NamedValue* find_value(const NamedValues& values, std::string_view name)
{
    const auto found = std::find_if(values.begin(), values.end(), [&](const NamedValue& v) { return v.name == name; });
    return found == values.end() ? nullptr : &*found;
}

void append_value(std::string& out, const NamedValue& value)
{
    if (const auto* number = std::get_if<std::int64_t>(&value.value)) {
        char digits[24];
        const auto written = std::to_chars(std::begin(digits), std::end(digits), *number);
        out.append(digits, written.ptr);
    } else {
        out += std::get<std::string>(value.value);
    }
}

}  // namespace

std::string fill_placeholders(std::string_view text, const NamedValues& values)
{
    std::string out;
    out.reserve(text.size() + 64);
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find('{', pos);
        if (open == std::string_view::npos) {
            out.append(text.substr(pos));
            break;
        }
        out.append(text.substr(pos, open - pos));
        std::size_t close = open + 1;
        while (close < text.size() && detail::is_name_char(text[close])) {
            ++close;
        }
        const NamedValue* value = nullptr;
        if (close > open + 1 && close < text.size() && text[close] == '}') {
            value = find_value(values, text.substr(open + 1, close - open - 1));
        }
        if (value != nullptr) {
            append_value(out, *value);
            pos = close + 1;
        } else {
            // Not ours to fill: keep the brace and go on right after it, so a
            // placeholder further on is still found.
            out.push_back('{');
            pos = open + 1;
        }
    }
    return out;
}

std::string translate(std::string_view language_code, std::string_view key, const NamedValues& values)
{
    const LanguageTexts& fallback = *find_language(DEFAULT_LANGUAGE);
    const LanguageTexts* chosen = find_language(language_code);
    std::optional<std::string_view> text = find_text(chosen != nullptr ? *chosen : fallback, key);
    if (!text && chosen != nullptr) {
        text = find_text(fallback, key);
    }
    if (!text) {
        // A missing key shows as itself, untouched, so the slip is easy to spot.
        return std::string(key);
    }
    return values.empty() ? std::string(*text) : fill_placeholders(*text, values);
}

}  // namespace sovex::i18n

#pragma once

#include "i18n/named_values.hpp"

#include <array>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

namespace sovex::i18n {

struct LanguageOption {
    std::string_view code;
    std::string_view display_name;
};

// In the order of the settings window's choice list, which shows the display
// names and hands back the codes. The display names differ from one another,
// so no two entries of the list read the same.
inline constexpr std::array<LanguageOption, 5> LANGUAGE_OPTIONS {{
    {"it", "Italiano"},
    {"en", "English"},
    {"es", "Espanol"},
    {"de", "Deutsch"},
    {"fr", "Francais"},
}};

// The language at first start, and the table used for any code not offered.
inline constexpr std::string_view DEFAULT_LANGUAGE = "it";

inline constexpr std::string_view SUPPORT_URL = "https://www.quendal.it/assistenza";

constexpr std::string_view web_host_of(std::string_view url)
{
    const auto scheme_end = url.find("://");
    const auto rest = scheme_end == std::string_view::npos ? url : url.substr(scheme_end + 3);
    return rest.substr(0, rest.find('/'));
}

// The texts that name the site take these, so they can never disagree with the
// page the support button opens.
inline constexpr std::string_view SUPPORT_WEB_HOST = web_host_of(SUPPORT_URL);
inline constexpr std::string_view SUPPORT_WEB_DOMAIN = SUPPORT_WEB_HOST.substr(SUPPORT_WEB_HOST.find('.') + 1);

struct TextEntry {
    std::string_view key;
    std::string_view text;
};

// One language's texts, sorted by key.
struct LanguageTexts {
    std::string_view code;
    std::span<const TextEntry> texts;
};

// Constant data, in the order of LANGUAGE_OPTIONS; every table holds the same keys.
extern const std::array<LanguageTexts, 5> TRANSLATIONS;

// The key's text in that language, else in Italian, else the key itself. With
// no values the text comes back as written; otherwise see fill_placeholders.
std::string translate(std::string_view language_code, std::string_view key, const NamedValues& values = {});

// One pass over the text: each "{name}" with a value under that name becomes
// the value's text (whole numbers in decimal), and what goes in is never
// scanned again. Placeholders without a value and stray braces stay as written;
// when a name is given twice, the first value counts.
std::string fill_placeholders(std::string_view text, const NamedValues& values);

// The current language code, written by the interface thread while a worker
// may be looking texts up: every read sees one whole code, old or new.
class LanguageHolder final {
public:
    explicit LanguageHolder(std::string_view code = DEFAULT_LANGUAGE);
    LanguageHolder(const LanguageHolder&) = delete;
    LanguageHolder& operator=(const LanguageHolder&) = delete;

    std::string code() const;
    void set(std::string_view code);

    // Reads the code once, so a switch in between cannot mix two languages.
    std::string translate(std::string_view key, const NamedValues& values = {}) const;

private:
    mutable std::mutex mutex_;
    std::string code_;
};

}  // namespace sovex::i18n

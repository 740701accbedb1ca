#include "i18n/texts.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

namespace {

using sovex::NamedValues;

struct Lookup {
    const char* what;
    const char* code;
    const char* key;
    NamedValues values;
    std::string expected;
};

void PrintTo(const Lookup& c, std::ostream* out)
{
    *out << c.what;
}

std::string case_name(const testing::TestParamInfo<Lookup>& info)
{
    std::string name = info.param.what;
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

class Translate : public testing::TestWithParam<Lookup> {};

TEST_P(Translate, GivesTheTextOfTheKey)
{
    const Lookup& c = GetParam();
    EXPECT_EQ(sovex::i18n::translate(c.code, c.key, c.values), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fallback, Translate,
    testing::Values(Lookup {"offered code", "en", "ready", {}, "Ready"},
                    Lookup {"unknown code gives Italian", "pt", "ready", {}, "Pronto"},
                    Lookup {"codes compare exactly", "EN", "ready", {}, "Pronto"},
                    Lookup {"empty code gives Italian", "", "scan_done", {}, "Analisi completata"},
                    Lookup {"missing key gives the key", "de", "no_such_key", {}, "no_such_key"},
                    Lookup {"missing key ignores values", "fr", "no_such_{path}", {{"path", "x"}}, "no_such_{path}"}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    Placeholders, Translate,
    testing::Values(
        Lookup {"no values keeps placeholders", "it", "disk_status", {}, "Disco di sistema: {free} liberi su {total}"},
        Lookup {"unused value is ignored",
                "en",
                "clean_summary_free_unknown",
                {{"size", "1.0 GB"}},
                "Current free space: unknown"},
        Lookup {"values by name, number before the percent sign",
                "en",
                "ram_status",
                {{"load", 42}, {"total", "16.0 GB"}, {"used", "6.7 GB"}},
                "RAM: 6.7 GB used of 16.0 GB (42%)"},
        Lookup {"German text starts with the path",
                "de",
                "log_read_error",
                {{"path", "C:\\Temp"}, {"error", "Zugriff verweigert"}},
                "C:\\Temp kann nicht gelesen werden: Zugriff verweigert"},
        Lookup {"French space before the colon", "fr", "scan_summary_1", {{"size", "3.5 MB"}}, "Recuperable : 3.5 MB"},
        Lookup {"path with braces goes in whole",
                "it",
                "log_removed",
                {{"path", "C:\\x\\{path}{size}.tmp"}, {"size", "1 B"}},
                "Rimosso: C:\\x\\{path}{size}.tmp"},
        Lookup {"negative number", "en", "clean_summary_2", {{"count", -12}}, "Removed files: -12"},
        Lookup {"line break kept", "es", "report_saved", {{"path", "D:\\r.txt"}}, "Informe guardado en:\nD:\\r.txt"},
        Lookup {"placeholder without a value stays",
                "en",
                "progress_cleaning_file",
                {{"current", 3}},
                "Cleaning files 3/{total}"}),
    case_name);

struct Fill {
    const char* text;
    NamedValues values;
    std::string expected;
};

void PrintTo(const Fill& c, std::ostream* out)
{
    *out << '"' << c.text << '"';
}

class FillPlaceholders : public testing::TestWithParam<Fill> {};

TEST_P(FillPlaceholders, ReplacesNamedPlaceholdersInOnePass)
{
    const Fill& c = GetParam();
    EXPECT_EQ(sovex::i18n::fill_placeholders(c.text, c.values), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, FillPlaceholders,
    testing::Values(Fill {"{n}", {{"n", 0}}, "0"}, Fill {"{n}", {{"n", 1234567}}, "1234567"},
                    Fill {"{n}", {{"n", std::numeric_limits<std::int64_t>::min()}}, "-9223372036854775808"},
                    Fill {"{n}", {{"n", std::numeric_limits<std::int64_t>::max()}}, "9223372036854775807"},
                    Fill {"{n}", {{"n", std::uint32_t {4000000000U}}}, "4000000000"},
                    Fill {"[{s}]", {{"s", ""}}, "[]"}, Fill {"{a}{a}", {{"a", "x"}}, "xx"},
                    Fill {"{a}", {{"a", "first"}, {"a", "second"}}, "first"}),
    [](const auto& row) { return "case" + std::to_string(row.index); });

// An inserted value is never scanned again, and braces that do not enclose a
// name with a value are plain characters.
INSTANTIATE_TEST_SUITE_P(
    Braces, FillPlaceholders,
    testing::Values(Fill {"{a}{b}", {{"a", "{b}"}, {"b", "x"}}, "{b}x"}, Fill {"{{a}}", {{"a", "x"}}, "{x}"},
                    Fill {"{a", {{"a", "x"}}, "{a"}, Fill {"a}", {{"a", "x"}}, "a}"},
                    Fill {"{}", {{"a", "x"}}, "{}"}, Fill {"{a b}", {{"a", "x"}}, "{a b}"},
                    Fill {"{other} {a}", {{"a", "x"}}, "{other} x"}, Fill {"{", {{"a", "x"}}, "{"},
                    Fill {"{a}", {{"A", "x"}}, "{a}"}),
    [](const auto& row) { return "case" + std::to_string(row.index); });

}  // namespace

// Keys built at run time in one reused buffer each get their own text: the
// lookup's memory of the last key goes by the key's text, not its address.
TEST(TranslateKeysBuiltAtRunTime, EachKeyGetsItsOwnText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"windows_core", "system temporary files and caches"},
        {"browser_data", "browser data"},
        {"dns_cache", "DNS cache"},
        {"clipboard", "clipboard"},
    };
    std::string key;
    key.reserve(64);
    for (const auto& [section, text] : cases) {
        key.assign("section_").append(section);
        EXPECT_EQ(sovex::i18n::translate("en", key), text) << key;
    }
}

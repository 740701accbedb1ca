#include "support/settings.hpp"

#include "platform/platform.hpp"
#include "sandbox.hpp"
#include "special_files.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <string>

namespace fs = std::filesystem;
using sovex::Settings;
using sovex::test::read_file;
using sovex::test::Sandbox;

namespace {

std::string native(std::string text)
{
    const std::string_view line_end = sovex::platform::native_line_end();
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += line_end;
        else
            out += c;
    }
    return out;
}

struct LoadCase {
    const char* name;
    const char* bytes;  // nullptr: no file at all
    const char* expected_dump;
};

void PrintTo(const LoadCase& c, std::ostream* out)
{
    *out << c.name;
}

class LoadConfig : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadConfig, GivesTheObjectOrEmptySettings)
{
    Sandbox sandbox;
    const fs::path path = sovex::config_path_in(sandbox.home());
    if (GetParam().bytes)
        sandbox.write_file("home/.sovex_settings.json", GetParam().bytes);
    EXPECT_EQ(sovex::load_config(path).dump(), GetParam().expected_dump);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadConfig,
    testing::Values(LoadCase {"missing", nullptr, "{}"}, LoadCase {"empty", "", "{}"},
                    LoadCase {"not_json", "language = fr", "{}"}, LoadCase {"truncated", "{\"language\": \"fr\"", "{}"},
                    LoadCase {"array", "[\"fr\"]", "{}"}, LoadCase {"number", "42", "{}"},
                    LoadCase {"string", "\"fr\"", "{}"},
                    LoadCase {"bom", "\xEF\xBB\xBF{\"language\": \"fr\"}", "{}"},
                    LoadCase {"invalid_utf8", "{\"language\": \"f\xFFr\"}", "{}"},
                    LoadCase {"object", "{\"zeta\": 1, \"language\": \"de\"}", "{\"zeta\":1,\"language\":\"de\"}"},
                    LoadCase {"crlf", "{\r\n  \"language\": \"es\"\r\n}", "{\"language\":\"es\"}"}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// load_config on a thread of its own, so a read that hangs fails the test instead of stalling the run.
Settings load_within_seconds(const fs::path& path)
{
    auto loading = std::async(std::launch::async, [path] { return sovex::load_config(path); });
    if (loading.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
        ADD_FAILURE() << "load_config did not return within 3 s";
        // A hung read cannot be cancelled, and one from an endless device fills the memory.
        std::fflush(stdout);
        std::_Exit(EXIT_FAILURE);
    }
    return loading.get();
}

constexpr std::size_t MIB = std::size_t(1) << 20;

// A valid settings object padded with spaces to exactly `size` bytes.
bool write_padded_settings(const fs::path& path, std::size_t size)
{
    std::string text = R"({"language": "de"})";
    text.resize(size, ' ');
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out);
}

struct OddFileCase {
    const char* name;
    bool (*make)(const fs::path& path);  // false: this system has no such thing
    const char* expected_dump;
};

void PrintTo(const OddFileCase& c, std::ostream* out)
{
    *out << c.name;
}

class LoadConfigOddFile : public testing::TestWithParam<OddFileCase> {};

TEST_P(LoadConfigOddFile, ReturnsPromptlyAndReadsOnlyASmallRegularFile)
{
    Sandbox sandbox;
    const fs::path path = sovex::config_path_in(sandbox.home());
    if (!GetParam().make(path))
        GTEST_SKIP() << "no " << GetParam().name << " on this system";
    EXPECT_EQ(load_within_seconds(path).dump(), GetParam().expected_dump);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadConfigOddFile,
    testing::Values(OddFileCase {"fifo", sovex::test::make_fifo, "{}"},
                    OddFileCase {"link_to_zero_device", sovex::test::make_link_to_zero_device, "{}"},
                    OddFileCase {"folder", [](const fs::path& p) { return fs::create_directory(p); }, "{}"},
                    OddFileCase {"two_mib", [](const fs::path& p) { return write_padded_settings(p, 2 * MIB); }, "{}"},
                    OddFileCase {"one_byte_over_one_mib",
                                 [](const fs::path& p) { return write_padded_settings(p, MIB + 1); }, "{}"},
                    OddFileCase {"exactly_one_mib", [](const fs::path& p) { return write_padded_settings(p, MIB); },
                                 "{\"language\":\"de\"}"}),
    [](const testing::TestParamInfo<OddFileCase>& info) { return std::string(info.param.name); });

struct LanguageCase {
    const char* name;
    const char* settings;
    const char* language;
};

class SettingsLanguage : public testing::TestWithParam<LanguageCase> {};

TEST_P(SettingsLanguage, IsTheNamedLanguageElseItalian)
{
    EXPECT_EQ(sovex::settings_language(Settings::parse(GetParam().settings)), GetParam().language);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SettingsLanguage,
    testing::Values(LanguageCase {"named", R"({"theme": 1, "language": "fr"})", "fr"},
                    LanguageCase {"none", "{}", "it"}, LanguageCase {"not_a_text", R"({"language": 3})", "it"},
                    LanguageCase {"null", R"({"language": null})", "it"}),
    [](const testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

TEST(ConfigPath, IsFoundWhenFirstAskedAndThenStaysFixed)
{
    Sandbox sandbox;
    const fs::path first = sovex::config_path();
    EXPECT_EQ(first, sovex::config_path_in(sandbox.home()));
    sandbox.set_env("HOME", sandbox.path("elsewhere").string());
    sandbox.set_env("USERPROFILE", sandbox.path("elsewhere").string());
    EXPECT_EQ(sovex::config_path(), first);
}

TEST(SaveConfig, WritesTheExactTextWithoutFinalLineEnd)
{
    Sandbox sandbox;
    const fs::path path = sovex::config_path_in(sandbox.home());
    sovex::save_config(Settings {{"language", "fr"}}, path);
    EXPECT_EQ(read_file(path), native("{\n  \"language\": \"fr\"\n}"));
}

TEST(SaveConfig, NestedAndEmptyValuesFollowTheLayout)
{
    Settings settings;
    settings["language"] = "it";
    settings["window"] = Settings {{"sizes", {1, 2}}, {"none", Settings::array()}};
    settings["extra"] = Settings::object();
    EXPECT_EQ(sovex::serialize_config(settings),
              native("{\n  \"language\": \"it\",\n  \"window\": {\n    \"sizes\": [\n      1,\n      2\n    ],\n"
                     "    \"none\": []\n  },\n  \"extra\": {}\n}"));
}

TEST(SaveConfig, EscapesEveryNonAsciiCharacterSoTheFileIsPureAscii)
{
    Sandbox sandbox;
    const fs::path path = sovex::config_path_in(sandbox.home());
    Settings settings;
    settings["name"] = "Citt\xC3\xA0 \xF0\x9F\x98\x80";  // a-grave, then an emoji beyond the BMP
    sovex::save_config(settings, path);
    const std::string text = read_file(path);
    EXPECT_EQ(text, native("{\n  \"name\": \"Citt\\u00e0 \\ud83d\\ude00\"\n}"));
    for (const unsigned char c : text)
        EXPECT_LT(c, 0x80);
    EXPECT_EQ(sovex::load_config(path), settings);
}

TEST(SaveConfig, KeepsOtherMembersInTheirPlaceAfterALanguageChange)
{
    Sandbox sandbox;
    const fs::path path = sovex::config_path_in(sandbox.home());
    sandbox.write_file("home/.sovex_settings.json", "{\"theme\": \"dark\", \"language\": \"it\", \"zoom\": 1.5}");
    Settings settings = sovex::load_config(path);
    settings["language"] = "de";
    settings["added"] = true;
    sovex::save_config(settings, path);
    EXPECT_EQ(read_file(path),
              native("{\n  \"theme\": \"dark\",\n  \"language\": \"de\",\n  \"zoom\": 1.5,\n  \"added\": true\n}"));
}

TEST(SaveConfig, FailureIsSilentAndLeavesNothingBehind)
{
    Sandbox sandbox;
    // The home folder does not exist: nothing can be written.
    const fs::path missing_home = sandbox.path("no-such-home");
    const Settings settings {{"language", "en"}};
    EXPECT_NO_THROW(sovex::save_config(settings, sovex::config_path_in(missing_home)));
    EXPECT_FALSE(fs::exists(missing_home));
    EXPECT_EQ(settings, (Settings {{"language", "en"}}));

    // No home folder at all.
    EXPECT_NO_THROW(sovex::save_config(settings, sovex::config_path_in({})));
    EXPECT_TRUE(sovex::load_config(sovex::config_path_in({})).empty());

    // Text that JSON cannot carry: the old file stays as it was.
    const fs::path path = sovex::config_path_in(sandbox.home());
    sandbox.write_file("home/.sovex_settings.json", "{\"language\": \"fr\"}");
    EXPECT_NO_THROW(sovex::save_config(Settings {{"language", "\xFF"}}, path));
    EXPECT_EQ(read_file(path), "{\"language\": \"fr\"}");
}

TEST(SaveConfig, ReplacesTheFileWholeAndLeavesNoTemporaryFile)
{
    Sandbox sandbox;
    const fs::path path = sovex::config_path_in(sandbox.home());
    sandbox.write_file("home/.sovex_settings.json", std::string(10000, ' ') + "{\"language\": \"es\"}");
    sovex::save_config(Settings {{"language", "it"}}, path);
    EXPECT_EQ(read_file(path), native("{\n  \"language\": \"it\"\n}"));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(sandbox.home()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

}  // namespace

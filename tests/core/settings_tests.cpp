/*
 * Checks how settings are read, judged, changed and saved as one JSON object in a file. Tables of
 * file contents go through read_settings, and the object and fault that come back are compared;
 * other tables cover single member values, the language fallback and things that are not plain
 * files. The SettingsFile tests follow a file from loading through change() and reset(), where a
 * broken file must survive until it is moved aside. The save tests compare the exact text on disk.
 * Tests that touch the disk first build a Sandbox and work in its folders.
 */
#include "support/settings_read.hpp"

#include "platform/platform.hpp"
#include "sandbox.hpp"
#include "special_files.hpp"
#include "support/run_filters.hpp"
#include "support/settings_file.hpp"
#include "support/settings_members.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using sovex::Settings;
using testing::HasSubstr;
using sovex::test::read_file;
using sovex::test::Sandbox;

namespace {

// Saved files use the platform's line end, so expected texts are written with '\n' and converted
// here. Where the line end is CR LF, "{\n}" grows from 3 to 4 bytes.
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

using sovex::SettingsFault;
using OptionalFault = std::optional<SettingsFault>;

struct LoadCase {
    const char* name;
    const char* bytes;  // nullptr: no file at all
    const char* expected_dump;
    // Empty when the read reports no problem, which includes a missing file: having no settings
    // yet is not a fault.
    OptionalFault fault;
};

void PrintTo(const LoadCase& c, std::ostream* out)
{
    *out << c.name;
}

class LoadConfig : public testing::TestWithParam<LoadCase> {};

// Both readers must give the same object, but only read_settings also says why it is empty. A bad
// member is the exception among the faults: the whole object still comes back, so the other
// members stay usable.
TEST_P(LoadConfig, GivesTheObjectOrEmptySettingsAndSaysWhy)
{
    Sandbox sandbox;
    const fs::path path = sovex::config_path_in(sandbox.home());
    // nullptr and "" are different cases: the first leaves no file, the second writes one of zero
    // bytes.
    if (GetParam().bytes)
        sandbox.write_file("home/.sovex_settings.json", GetParam().bytes);
    const sovex::SettingsRead read = sovex::read_settings(path);
    // dump() without arguments writes compact JSON in member order, so this also checks that
    // "zeta" stays ahead of "language" as in the file.
    EXPECT_EQ(read.settings.dump(), GetParam().expected_dump);
    EXPECT_EQ(sovex::load_config(path).dump(), GetParam().expected_dump);
    // An ASSERT, because the block below dereferences the expected fault, which is only valid when
    // both sides have one.
    ASSERT_EQ(read.problem.has_value(), GetParam().fault.has_value());
    if (read.problem) {
        EXPECT_EQ(read.problem->fault, *GetParam().fault);
        EXPECT_EQ(read.problem->file, path);
    }
}

// An empty file is not JSON either: it is refused like any other, not read as no settings.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadConfig,
    testing::Values(LoadCase {"missing", nullptr, "{}", std::nullopt},
                    LoadCase {"empty", "", "{}", SettingsFault::not_json},
                    LoadCase {"not_json", "language = fr", "{}", SettingsFault::not_json},
                    LoadCase {"truncated", "{\"language\": \"fr\"", "{}", SettingsFault::not_json},
                    LoadCase {"comment", "{\n  // mine\n  \"language\": \"fr\"\n}", "{}", SettingsFault::comment},
                    LoadCase {"array", "[\"fr\"]", "{}", SettingsFault::not_object},
                    LoadCase {"number", "42", "{}", SettingsFault::not_object},
                    LoadCase {"string", "\"fr\"", "{}", SettingsFault::not_object},
                    LoadCase {"bom", "\xEF\xBB\xBF{\"language\": \"fr\"}", "{}", SettingsFault::byte_order_mark},
                    LoadCase {"invalid_utf8", "{\"language\": \"f\xFFr\"}", "{}", SettingsFault::not_json},
                    LoadCase {"object", "{\"zeta\": 1, \"language\": \"de\"}", "{\"zeta\":1,\"language\":\"de\"}",
                              std::nullopt},
                    LoadCase {"crlf", "{\r\n  \"language\": \"es\"\r\n}", "{\"language\":\"es\"}", std::nullopt},
                    LoadCase {"filters_at_their_limits", R"({"min_age_hours": 87840, "keep": ["*.docx", "a?c"]})",
                              R"({"min_age_hours":87840,"keep":["*.docx","a?c"]})", std::nullopt},
                    LoadCase {"unknown_language_is_lenient", R"({"language": 7})", R"({"language":7})", std::nullopt},
                    LoadCase {"bad_member_comes_whole", R"({"language": "de", "min_age_hours": "24"})",
                              R"({"language":"de","min_age_hours":"24"})", SettingsFault::bad_member}),
    [](const testing::TestParamInfo<LoadCase>& row) { return std::string(row.param.name); });

struct BrokenFileCase {
    const char* name;
    // A std::string rather than a literal, since one row is built at run time with a mebibyte of
    // padding.
    std::string bytes;
    SettingsFault fault;
    const char* said;  // part of the English message after the file's name
};

void PrintTo(const BrokenFileCase& c, std::ostream* out)
{
    *out << c.name;
}

class BrokenFile : public testing::TestWithParam<BrokenFileCase> {};

// The problem names the file and what is wrong; a save while it stands keeps
// the file byte for byte and leaves nothing beside it.
TEST_P(BrokenFile, IsReportedAndNeverOverwritten)
{
    Sandbox sandbox;
    const fs::path path = sandbox.write_file("home/.sovex_settings.json", GetParam().bytes);
    // The constructor already reads the file, so problem() can be asked at once.
    sovex::SettingsFile file(path);
    ASSERT_TRUE(file.problem());
    EXPECT_EQ(file.problem()->fault, GetParam().fault);
    const std::string message = sovex::settings_problem_text(*file.problem(), "en");
    EXPECT_THAT(message, HasSubstr("The settings file " + sovex::platform::path_to_utf8(path) + " cannot be used: "));
    EXPECT_THAT(message, HasSubstr(GetParam().said));

    // change() returns false because nothing was saved, yet the edit is still applied to the
    // settings in memory.
    EXPECT_FALSE(file.change([](Settings& settings) { settings["language"] = "en"; }));
    EXPECT_EQ(file.settings()["language"], "en");  // kept for this session
    EXPECT_EQ(read_file(path), GetParam().bytes);
    // A default-made directory_iterator is the end, so the distance counts the entries of the
    // folder. One entry means the settings file alone, with no temporary or moved copy.
    EXPECT_EQ(std::distance(fs::directory_iterator(sandbox.home()), fs::directory_iterator()), 1);
}

// Lines and columns count from 1. In the comment row, two spaces, the 15 characters of the quoted
// name, the colon, a space, "24" and another space fill columns 1 to 22, so the first slash stands
// in column 23.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenFile,
    testing::Values(
        BrokenFileCase {"syntax_error", "{\n  \"language\": \"fr\",\n  min_age_hours: 24\n}", SettingsFault::not_json,
                        "it is not valid JSON (line 3, column 3: syntax error while parsing object key"},
        BrokenFileCase {"byte_order_mark", "\xEF\xBB\xBF{\"min_age_hours\": 24}", SettingsFault::byte_order_mark,
                        "it starts with a byte-order mark."},
        BrokenFileCase {"comment", "{\n  \"min_age_hours\": 24 // a day\n}", SettingsFault::comment,
                        "it holds a comment, which JSON does not allow (line 2, column 23: "},
        BrokenFileCase {"one_byte_over_one_mib", R"({"min_age_hours": 24})" + std::string(std::size_t(1) << 20, ' '),
                        SettingsFault::too_large, "it is larger than 1 MiB."},
        BrokenFileCase {"array", R"([{"min_age_hours": 24}])", SettingsFault::not_object,
                        "it does not hold one JSON object."},
        BrokenFileCase {"invalid_utf8", "{\"keep\": [\"caf\xE9\"]}", SettingsFault::not_json,
                        "ill-formed UTF-8 byte"},
        BrokenFileCase {"bad_member", R"({"keep": ["relative/path"]})", SettingsFault::bad_member,
                        R"("keep" holds "relative/path")"}),
    [](const testing::TestParamInfo<BrokenFileCase>& row) { return std::string(row.param.name); });

struct BadMemberCase {
    const char* name;
    const char* settings;
    const char* member;
    // The refused value as JSON text, so a string keeps its quotes: "24" in quotes is the text,
    // 24.0 without them the number. For a list it is the refused entry, not the whole list.
    const char* value;
};

void PrintTo(const BadMemberCase& c, std::ostream* out)
{
    *out << c.name;
}

class BadMember : public testing::TestWithParam<BadMemberCase> {};

// A value the rule refuses is named with its member, never dropped: dropping
// it would run without the age or the folder the user meant to keep.
TEST_P(BadMember, IsRefusedByName)
{
    // Works on parsed settings alone, so these rows need no file and no Sandbox.
    const std::optional<sovex::MemberFault> fault = sovex::find_member_fault(Settings::parse(GetParam().settings));
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->member, GetParam().member);
    EXPECT_EQ(fault->value, GetParam().value);
    // Built by hand to test the message on its own; the file name is only text here and need not
    // exist.
    const sovex::SettingsProblem problem {"settings.json", SettingsFault::bad_member, {}, *fault};
    EXPECT_THAT(sovex::settings_problem_text(problem, "en"),
                HasSubstr("\"" + std::string(GetParam().member) + "\" holds " + GetParam().value + ", but it takes "));
}

// 24.0 is refused although its value is whole, because the rule wants a JSON integer. 87841 is one
// above the largest age, 87840 hours or 3660 days, which the loading table accepts. In the keep
// lists "*.docx" passes, so the fault must name the entry after it.
INSTANTIATE_TEST_SUITE_P(
    Values, BadMember,
    testing::Values(BadMemberCase {"age_as_text", R"({"min_age_hours": "24"})", "min_age_hours", R"("24")"},
                    BadMemberCase {"age_with_fraction", R"({"min_age_hours": 24.0})", "min_age_hours", "24.0"},
                    BadMemberCase {"age_negative", R"({"min_age_hours": -1})", "min_age_hours", "-1"},
                    BadMemberCase {"age_above_ten_years", R"({"min_age_hours": 87841})", "min_age_hours", "87841"},
                    BadMemberCase {"age_null", R"({"min_age_hours": null})", "min_age_hours", "null"},
                    BadMemberCase {"keep_not_a_list", R"({"keep": "*.docx"})", "keep", R"("*.docx")"},
                    BadMemberCase {"keep_entry_number", R"({"keep": ["*.docx", 5]})", "keep", "5"},
                    BadMemberCase {"keep_entry_relative", R"({"keep": ["*.docx", "relative/path"]})", "keep",
                                   R"("relative/path")"},
                    BadMemberCase {"keep_entry_empty", R"({"keep": [""]})", "keep", R"("")"}),
    [](const testing::TestParamInfo<BadMemberCase>& row) { return std::string(row.param.name); });

// Takes the limit from MAX_MIN_AGE_HOURS, so the message and the rule cannot drift apart when the
// constant changes.
TEST(BadMember, RuleSaysTheLargestAge)
{
    const auto fault = sovex::find_member_fault(Settings::parse(R"({"min_age_hours": 87841})"));
    ASSERT_TRUE(fault);
    const sovex::SettingsProblem problem {"s.json", SettingsFault::bad_member, {}, *fault};
    EXPECT_THAT(sovex::settings_problem_text(problem, "en"),
                HasSubstr("but it takes whole hours from 0 to " + std::to_string(sovex::MAX_MIN_AGE_HOURS) + "."));
}

TEST(SettingsFile, ResetMovesTheFileAsideUnderAFreeNameAndThenSaves)
{
    Sandbox sandbox;
    // The stray word after the path makes this invalid JSON, which is what puts the file into the
    // problem state that reset() clears.
    const std::string text = "{\"keep\": [\"/home/me\" oops]}";
    const fs::path path = sandbox.write_file("home/.sovex_settings.json", text);
    // Takes the first name reset() would use, so the copy has to go to ".broken.2" and this older
    // one must stay untouched.
    sandbox.write_file("home/.sovex_settings.json.broken", "an older one");
    sovex::SettingsFile file(path);
    ASSERT_TRUE(file.problem());
    const fs::path aside = sandbox.home() / ".sovex_settings.json.broken.2";
    // The name can be asked before the reset, and reset() must then use the same one.
    EXPECT_EQ(file.broken_copy_path(), aside);

    const sovex::SettingsFile::ResetResult result = file.reset();
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.moved_to, aside);
    EXPECT_EQ(read_file(aside), text);
    EXPECT_EQ(read_file(sandbox.home() / ".sovex_settings.json.broken"), "an older one");
    // reset() only moves the old file away. No new file appears until the next change() saves one.
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(file.problem());
    EXPECT_EQ(file.settings(), Settings::object());

    // With the problem gone, change() writes again and returns true; compare the false it returns
    // while a broken file is in place.
    EXPECT_TRUE(file.change([](Settings& settings) { settings["language"] = "en"; }));
    EXPECT_EQ(sovex::load_config(path), (Settings {{"language", "en"}}));
}

TEST(SettingsFile, ReadableFileIsSavedAtEachChange)
{
    Sandbox sandbox;
    const fs::path path = sandbox.write_file("home/.sovex_settings.json", R"({"min_age_hours": 24})");
    sovex::SettingsFile file(path);
    EXPECT_FALSE(file.problem());
    EXPECT_TRUE(file.change([](Settings& settings) { settings["keep"] = {"*.docx"}; }));
    // The new member goes after the existing one, with two spaces for each level and no line end
    // after the last brace.
    EXPECT_EQ(read_file(path), native("{\n  \"min_age_hours\": 24,\n  \"keep\": [\n    \"*.docx\"\n  ]\n}"));
}

// read_settings on a thread of its own, so a read that hangs fails the test instead of stalling the run.
sovex::SettingsRead load_within_seconds(const fs::path& path)
{
    // The path is captured by value, so the thread has its own copy. launch::async matters: a
    // deferred task would not start until get(), and wait_for would then never report it ready.
    auto loading = std::async(std::launch::async, [path] { return sovex::read_settings(path); });
    if (loading.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
        ADD_FAILURE() << "read_settings did not return within 3 s";
        // A hung read cannot be cancelled, and one from an endless device fills the memory.
        std::fflush(stdout);
        // Returning instead would destroy the future, and the destructor of one made by std::async
        // waits for its task, so the hang would come back. _Exit runs no destructors and need not
        // flush stdio, hence the fflush before it.
        std::_Exit(EXIT_FAILURE);
    }
    // Also throws again here whatever read_settings threw on its thread.
    return loading.get();
}

constexpr std::size_t MIB = std::size_t(1) << 20;

// A valid settings object padded with spaces to exactly `size` bytes.
bool write_padded_settings(const fs::path& path, std::size_t size)
{
    std::string text = R"({"language": "de"})";
    // The object is 18 bytes, so a size of 1048576 adds 1048558 spaces. Blanks after the object
    // are valid JSON, which leaves the size as the only thing that can be refused. A size under 18
    // would cut the object itself.
    text.resize(size, ' ');
    std::ofstream out(path, std::ios::binary);
    out << text;
    return bool(out);
}

struct OddFileCase {
    const char* name;
    // A plain function pointer, so the table can hold both named helpers and lambdas, as long as
    // the lambdas capture nothing.
    bool (*make)(const fs::path& path);  // false: this system has no such thing
    const char* expected_dump;
    OptionalFault fault;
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
    // Where the system cannot make such a thing the row is skipped, not failed.
    if (!GetParam().make(path))
        GTEST_SKIP() << "no " << GetParam().name << " on this system";
    // Goes through the time limit because opening a fifo without a writer can block, and a zero
    // device never reaches its end.
    const sovex::SettingsRead read = load_within_seconds(path);
    EXPECT_EQ(read.settings.dump(), GetParam().expected_dump);
    // Turns the problem into an optional fault, so one comparison covers both whether there is a
    // fault and which one it is.
    EXPECT_EQ(read.problem ? OptionalFault(read.problem->fault) : std::nullopt, GetParam().fault);
}

// The limit itself is allowed: 1048576 bytes are read and 1048577 are refused.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadConfigOddFile,
    testing::Values(OddFileCase {"fifo", sovex::test::make_fifo, "{}", SettingsFault::not_regular_file},
                    OddFileCase {"link_to_zero_device", sovex::test::make_link_to_zero_device, "{}",
                                 SettingsFault::not_regular_file},
                    OddFileCase {"folder", [](const fs::path& p) { return fs::create_directory(p); }, "{}",
                                 SettingsFault::not_regular_file},
                    OddFileCase {"two_mib", [](const fs::path& p) { return write_padded_settings(p, 2 * MIB); }, "{}",
                                 SettingsFault::too_large},
                    OddFileCase {"one_byte_over_one_mib",
                                 [](const fs::path& p) { return write_padded_settings(p, MIB + 1); }, "{}",
                                 SettingsFault::too_large},
                    OddFileCase {"exactly_one_mib", [](const fs::path& p) { return write_padded_settings(p, MIB); },
                                 "{\"language\":\"de\"}", std::nullopt}),
    [](const testing::TestParamInfo<OddFileCase>& row) { return std::string(row.param.name); });

struct LanguageCase {
    const char* name;
    const char* settings;
    const char* language;
};

class SettingsLanguage : public testing::TestWithParam<LanguageCase> {};

// A language that is not a text falls back to "it" here and is no fault when loading, where
// {"language": 7} comes back without a problem.
TEST_P(SettingsLanguage, IsTheNamedLanguageElseItalian)
{
    EXPECT_EQ(sovex::settings_language(Settings::parse(GetParam().settings)), GetParam().language);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SettingsLanguage,
    testing::Values(LanguageCase {"named", R"({"theme": 1, "language": "fr"})", "fr"},
                    LanguageCase {"none", "{}", "it"}, LanguageCase {"not_a_text", R"({"language": 3})", "it"},
                    LanguageCase {"null", R"({"language": null})", "it"}),
    [](const testing::TestParamInfo<LanguageCase>& row) { return std::string(row.param.name); });

TEST(ConfigPath, IsFoundWhenFirstAskedAndThenStaysFixed)
{
    Sandbox sandbox;
    // Has to be the first config_path() call of the process, and after the Sandbox is made: an
    // earlier call could have fixed another home. The other tests here use config_path_in, which
    // takes the folder as an argument.
    const fs::path first = sovex::config_path();
    EXPECT_EQ(first, sovex::config_path_in(sandbox.home()));
    // Both variables are changed so that the test means the same whether the home folder comes
    // from HOME or from USERPROFILE.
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
    // Braces around name and value pairs make an object, while {1, 2} makes a list. The empty
    // values are spelled out as array() and object() to fix their kind; they are written as [] and
    // {} on one line.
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
    // A character beyond the BMP takes two escapes. U+1F600 less 0x10000 is 0xF600; its upper ten
    // bits, 0x3D, give d83d, and its lower ten, 0x200, give de00.
    EXPECT_EQ(text, native("{\n  \"name\": \"Citt\\u00e0 \\ud83d\\ude00\"\n}"));
    // unsigned char matters: where plain char is signed, a byte of 0x80 or more would be negative
    // and pass the check.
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
    // Assigning to an existing member keeps its place, while a new name such as "added" goes to
    // the end.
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
    // save_config must not create the missing home folder either, as the next check shows.
    EXPECT_NO_THROW(sovex::save_config(settings, sovex::config_path_in(missing_home)));
    EXPECT_FALSE(fs::exists(missing_home));
    EXPECT_EQ(settings, (Settings {{"language", "en"}}));

    // No home folder at all.
    EXPECT_NO_THROW(sovex::save_config(settings, sovex::config_path_in({})));
    // An empty home gives a path that loads as empty settings, just as a missing file does.
    EXPECT_TRUE(sovex::load_config(sovex::config_path_in({})).empty());

    // Text that JSON cannot carry: the old file stays as it was.
    const fs::path path = sovex::config_path_in(sandbox.home());
    sandbox.write_file("home/.sovex_settings.json", "{\"language\": \"fr\"}");
    // The byte 0xFF never occurs in UTF-8, so the text cannot be built. The old file survives only
    // if that failure comes before it is replaced.
    EXPECT_NO_THROW(sovex::save_config(Settings {{"language", "\xFF"}}, path));
    EXPECT_EQ(read_file(path), "{\"language\": \"fr\"}");
}

TEST(SaveConfig, ReplacesTheFileWholeAndLeavesNoTemporaryFile)
{
    Sandbox sandbox;
    const fs::path path = sovex::config_path_in(sandbox.home());
    // The old file is far longer than the new text, so writing over its start without cutting the
    // rest would leave a tail that the exact comparison finds.
    sandbox.write_file("home/.sovex_settings.json", std::string(10000, ' ') + "{\"language\": \"es\"}");
    sovex::save_config(Settings {{"language", "it"}}, path);
    EXPECT_EQ(read_file(path), native("{\n  \"language\": \"it\"\n}"));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(sandbox.home()))
        ++entries;
    // One entry is the settings file itself; a forgotten temporary file would make it two.
    EXPECT_EQ(entries, 1);
}

}  // namespace

// The command-line contract, checked on the built sovex-cli run as a child
// process inside the test's sandbox (it inherits the sandboxed environment).
#include "child_process.hpp"
#include "cli/base64.hpp"
#include "cli_output.hpp"

#include "i18n/texts.hpp"
#include "platform/file_tree.hpp"
#include "platform/platform.hpp"
#include "sandbox.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <regex>
#include <thread>

namespace sovex {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

const char* const FILE_SECTIONS = "windows_core,browser_data,third_party,privacy";

using test::lines_of;
using test::log_messages;

// gtest's own regular expressions are too simple on Windows.
auto matches(const char* pattern)
{
    return ::testing::Truly([expression = std::regex(pattern)](const std::string& text) {
        return std::regex_match(text, expression);
    });
}

// A path as the program writes it: on Windows with backslashes only.
std::string shown(fs::path path)
{
    return platform::path_to_utf8(path.make_preferred());
}

// The lines that name the temporary files, in this system's words.
bool linux_words()
{
    return platform::real_platform().catalogue_kind() == platform::CatalogueKind::linux_desktop;
}

std::string en(std::string_view key, const NamedValues& values = {})
{
    return i18n::translate("en", key, values);
}

// What the system section and the browsers hold on this system's catalogue.
struct Catalogue {
    const char* second_temp;  // below the sandbox: the folder of the section's second target
    const char* second_key;   // its label's text key
    const char* section;      // the section's label
    const char* browser_root; // below the sandbox: where the first browser keeps its profiles
};

const Catalogue& catalogue()
{
    static const Catalogue windows {"local/Temp", "target_percent_temp", "Pulizia Windows",
                                    "local/Google/Chrome/User Data"};
    static const Catalogue linux_desktop {"cache/thumbnails", "target_thumbnail_cache", "Pulizia sistema",
                                          "config/google-chrome"};
    return platform::real_platform().catalogue_kind() == platform::CatalogueKind::windows ? windows : linux_desktop;
}

std::string second(std::string_view leaf)
{
    return std::string(catalogue().second_temp) + "/" + std::string(leaf);
}

class CliContract : public ::testing::Test {
protected:
    test::ChildResult run(const std::vector<std::string>& arguments, std::string_view input = {}) const
    {
        return test::run_child(platform::executable_dir() / SOVEX_CLI_FILE_NAME, arguments, input);
    }

    test::Sandbox sandbox;
};

struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* message_part;
};

void PrintTo(const UsageCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliUsageError : public CliContract, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(CliUsageError, ExitsWithTwoAndSaysWhy)
{
    const test::ChildResult result = run(GetParam().arguments);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_THAT(result.err, HasSubstr(GetParam().message_part));
    EXPECT_EQ(result.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliUsageError,
    ::testing::Values(UsageCase {"NoCommand", {"--lang", "en"}, "missing command"},
                      UsageCase {"UnknownSectionListsTheValidCodes",
                                 {"clean", "--lang", "en", "--yes", "--sections", "windows_core,cookies"},
                                 "unknown section 'cookies'; sections: windows_core, browser_data, third_party, "
                                 "privacy, recycle_bin, dns_cache, clipboard"},
                      UsageCase {"UnknownOption", {"--lang", "en", "scan", "--quiet"}, "unknown option '--quiet'"},
                      UsageCase {"OptionOfAnotherCommand", {"--lang", "en", "scan", "--yes"}, "--yes does not apply"},
                      UsageCase {"ItalianByDefault", {"scan", "--quiet"}, "opzione sconosciuta '--quiet'"}),
    [](const auto& row) { return std::string(row.param.name); });

// What the command line says in German holds no English sentence: usage
// errors, the refusal without a terminal, a plan refused, a failed step.
TEST_F(CliContract, GermanMessagesHoldNoEnglishFragments)
{
    std::ofstream(sandbox.path("plan.jsonl"), std::ios::binary) << "[1]\n";
    const std::string plan = platform::path_to_utf8(sandbox.path("plan.jsonl"));
    const std::string missing = platform::path_to_utf8(sandbox.path("missing.jsonl"));
    std::string said;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string> {"--lang", "de"}, std::vector<std::string> {"--lang", "de", "scan", "--quiet"},
          std::vector<std::string> {"--lang", "de", "scan", "--min-age", "x"},
          std::vector<std::string> {"--lang", "de", "clean", "--sections", "clipboard"},
          std::vector<std::string> {"--lang", "de", "clean", "--yes", "--plan", plan},
          std::vector<std::string> {"--lang", "de", "clean", "--yes", "--plan", missing}}) {
        const test::ChildResult result = run(arguments);
        EXPECT_NE(result.exit_code, 0);
        said += result.err;
    }
    const auto de = [](std::string_view key, const NamedValues& values = {}) {
        return i18n::translate("de", key, values);
    };
    EXPECT_THAT(said, HasSubstr(de("cli_missing_command")));
    EXPECT_THAT(said, HasSubstr(de("cli_try_help")));
    EXPECT_THAT(said, HasSubstr(de("cli_not_terminal")));
    EXPECT_THAT(said, HasSubstr(de("plan_refused_line", {{"line", 1}, {"error", de("plan_not_object")}})));
    EXPECT_THAT(said, HasSubstr(de("cli_plan_unopened", {{"file", missing}})));
    for (const char* english : {"missing command", "Try 'sovex-cli", "unknown option", "whole hours", "not a terminal",
                                "Nothing was deleted", "nothing was deleted", "plan refused", "not a JSON object",
                                "cannot open", "ended with exit status", "no program for this step",
                                "unknown error", "not removed", "[y/N]"})
        EXPECT_THAT(said, Not(HasSubstr(english)));
}

TEST_F(CliContract, HelpDocumentsCommandsOptionsAndExitStatuses)
{
    const test::ChildResult result = run({"--help"});
    EXPECT_EQ(result.exit_code, 0);
    for (const char* part : {"targets", "scan", "clean", "--sections", "--lang", "--format", "--yes", "--progress",
                             "--files", "--plan", "Exit status", "130", "143"})
        EXPECT_THAT(result.out, HasSubstr(part));
}

TEST_F(CliContract, CleanWithoutYesRefusesWhenInputIsNotATerminal)
{
    const fs::path file = sandbox.write_file(second("a.tmp"), "data");
    const test::ChildResult result = run({"clean", "--sections", "windows_core", "--lang", "en"}, "y\n");
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_THAT(result.err, HasSubstr("not a terminal"));
    EXPECT_THAT(result.err, HasSubstr("--yes"));
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(CliContract, ScanWritesTheJsonReportAndStampedLogLines)
{
    sandbox.write_file("tmp/c.tmp", std::string(7, 'x'));
    sandbox.write_file(second("a.tmp"), std::string(100, 'x'));
    sandbox.write_file(second("sub/b.tmp"), std::string(50, 'x'));

    const test::ChildResult result = run({"scan", "--sections", "windows_core", "--lang", "en"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const auto report = nlohmann::ordered_json::parse(result.out);
    std::vector<std::string> keys;
    for (const auto& item : report.items())
        keys.push_back(item.key());
    EXPECT_THAT(keys,
                ElementsAre("mode", "total_size", "total_files", "breakdown", "sections", "admin", "free_space",
                            "min_age_hours", "browsers_left_out", "cookies_to_remove", "cookie_sites_to_remove"));
    EXPECT_EQ(report["mode"], "scan");
    EXPECT_EQ(report["total_size"], 157);
    EXPECT_EQ(report["total_files"], 3);
    ASSERT_GE(report["breakdown"].size(), 2u);
    EXPECT_EQ(report["breakdown"][0], nlohmann::json::array({en("target_user_temp"), 1, 7}));
    EXPECT_EQ(report["breakdown"][1], nlohmann::json::array({en(catalogue().second_key), 2, 150}));
    EXPECT_EQ(report["sections"], nlohmann::json::array({catalogue().section}));
    EXPECT_TRUE(report["admin"].is_boolean());
    EXPECT_TRUE(report["free_space"].is_number_unsigned());
    EXPECT_EQ(report["min_age_hours"], 0);
    EXPECT_EQ(report["browsers_left_out"], nlohmann::json::array());

    const std::vector<std::string> messages = log_messages(result.err);
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages[0], en(linux_words() ? "log_scan_started_linux" : "log_scan_started"));
    EXPECT_EQ(messages[1], en("log_scan_target", {{"label", en("target_user_temp")}}));
}

TEST_F(CliContract, ScanWithoutSectionsCoversAllSevenInTextForm)
{
    const test::ChildResult result = run({"scan", "--format", "text"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const std::vector<std::string> lines = lines_of(result.out);
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], "mode: scan");
    EXPECT_EQ(lines[1], "total_size: 0");
    EXPECT_THAT(lines[3], StartsWith("breakdown: [("));
    EXPECT_THAT(lines[4], HasSubstr(std::string("'") + catalogue().section + "'"));
    for (const char* label : {"'Pulizia browser'", "'Pulizia applicazioni'", "'Tracce privacy'",
                              "'Cestino'", "'Cache DNS'", "'Clipboard'"})
        EXPECT_THAT(lines[4], HasSubstr(label));
    EXPECT_THAT(lines[5], matches("admin: (True|False)"));
    EXPECT_EQ(lines[7], "min_age_hours: 0");
    EXPECT_EQ(lines[8], "browsers_left_out: []");
}

TEST_F(CliContract, CleanRemovesTheFilesAndWritesTheTextReportAndProgress)
{
    const fs::path in_user_temp = sandbox.write_file("tmp/c.tmp", std::string(7, 'x'));
    const fs::path in_local_temp = sandbox.write_file(second("a.tmp"), std::string(100, 'x'));
    const fs::path outside = sandbox.write_file("home/keep.txt", "keep");

    const test::ChildResult result
        = run({"clean", "--yes", "--progress", "--format", "text", "--sections", "windows_core", "--lang", "en"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_FALSE(fs::exists(in_user_temp));
    EXPECT_FALSE(fs::exists(in_local_temp));
    EXPECT_TRUE(fs::exists(outside));

    const std::vector<std::string> lines = lines_of(result.out);
    ASSERT_EQ(lines.size(), 27u) << result.out;
    EXPECT_THAT(std::vector(lines.begin(), lines.begin() + 8),
                ElementsAre("mode: clean", "removed_files: 2", "skipped_files: 0", "freed_bytes: 107", "breakdown:",
                            "  - " + en("target_user_temp") + ": 7", "  - " + en(catalogue().second_key) + ": 100",
                            std::string("sections: ['") + catalogue().section + "']"));
    EXPECT_THAT(lines[8], matches("admin: (True|False)"));
    EXPECT_THAT(lines[9], matches("free_space: [0-9]+"));
    EXPECT_EQ(lines[10], "min_age_hours: 0");
    EXPECT_EQ(lines[11], "browsers_left_out: []");
    EXPECT_EQ(lines[12], "in_use_files: 0");
    EXPECT_EQ(lines[13], "changed_files: 0");
    EXPECT_THAT(std::vector(lines.end() - 7, lines.end()),
                ElementsAre("files_handled: 2", "left_files_listed: 0", "left_files_unlisted: 0", "removed_cookies: 0",
                            "removed_cookie_sites: 0", "kept_cookies: 0", "kept_cookie_sites: 0"));

    // Progress lines and log lines share standard error, in the order of the run.
    std::vector<std::string> progress;
    std::string log;
    for (const std::string& line : lines_of(result.err))
        (line.starts_with("progress ") ? progress.push_back(line) : void(log += line + "\n"));
    EXPECT_THAT(progress, ElementsAre("progress 1/2 " + en("progress_cleaning_file", {{"current", 1}, {"total", 2}})
                                          + " | " + en("target_user_temp") + " -> "
                                          + shown(in_user_temp),
                                      StartsWith("progress 2/2 "),
                                      "progress 2/2 Pulizia completata | Operazione conclusa"));
    EXPECT_THAT(log_messages(log),
                ElementsAre(en("log_cleanup_started"), en(linux_words() ? "log_cleanup_phase1_linux" : "log_cleanup_phase1"),
                            en("log_removed", {{"path", shown(in_user_temp)}}),
                            en("log_removed", {{"path", shown(in_local_temp)}})));
}

TEST_F(CliContract, LanguageComesFromTheSettingsFileUnlessLangIsGiven)
{
    sandbox.write_file("home/.sovex_settings.json", R"({"language": "de"})");
    const test::ChildResult from_settings = run({"scan", "--sections", "clipboard"});
    const test::ChildResult overridden = run({"scan", "--sections", "clipboard", "--lang", "fr"});
    ASSERT_EQ(from_settings.exit_code, 0) << from_settings.err;
    ASSERT_EQ(overridden.exit_code, 0) << overridden.err;
    // No temporary files chosen, so none are said to come first.
    EXPECT_THAT(log_messages(from_settings.err), ElementsAre(i18n::translate("de", "log_scan_begun")));
    EXPECT_THAT(log_messages(overridden.err), ElementsAre(i18n::translate("fr", "log_scan_begun")));
}

// The settings file's filters hold for the command line; --min-age overrides only the age.
TEST_F(CliContract, SettingsFiltersHoldAndMinAgeOverridesTheAge)
{
    sandbox.write_file("home/.sovex_settings.json", R"({"min_age_hours": 24, "keep": ["*.keep"]})");
    const fs::path fresh = sandbox.write_file("tmp/fresh.tmp", "fresh");
    const fs::path kept = sandbox.write_file("tmp/note.keep", "kept");

    const test::ChildResult from_settings = run({"scan", "--sections", "windows_core"});
    ASSERT_EQ(from_settings.exit_code, 0) << from_settings.err;
    const auto report = nlohmann::ordered_json::parse(from_settings.out);
    EXPECT_EQ(report["total_files"], 0);
    EXPECT_EQ(report["min_age_hours"], 24);

    const test::ChildResult overridden
        = run({"clean", "--yes", "--format", "text", "--sections", "windows_core", "--min-age", "0"});
    ASSERT_EQ(overridden.exit_code, 0) << overridden.err;
    EXPECT_THAT(lines_of(overridden.out), Contains("removed_files: 1"));
    EXPECT_THAT(lines_of(overridden.out), Contains("min_age_hours: 0"));
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_TRUE(fs::exists(kept));

    const test::ChildResult refused = run({"scan", "--min-age", "soon"});
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_THAT(refused.err, HasSubstr("--min-age"));
    EXPECT_EQ(refused.out, "");
}

struct UnusableSettingsCase {
    const char* name;
    const char* settings;
    const char* said;
};

void PrintTo(const UnusableSettingsCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliUnusableSettings : public CliContract, public ::testing::WithParamInterface<UnusableSettingsCase> {};

// A settings file that cannot be used stops scan and clean with status 2
// before anything runs: the fresh and the kept file stay, the file is
// untouched, and the message names it and what is wrong.
TEST_P(CliUnusableSettings, RefusesScanAndCleanAndDeletesNothing)
{
    const fs::path settings = sandbox.write_file("home/.sovex_settings.json", GetParam().settings);
    const fs::path fresh = sandbox.write_file("tmp/fresh.tmp", "fresh");
    const fs::path kept = sandbox.write_file("tmp/note.keep", "kept");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string> {"clean", "--yes", "--sections", "windows_core", "--lang", "en"},
          std::vector<std::string> {"clean", "--yes", "--min-age", "0", "--lang", "en"},
          std::vector<std::string> {"scan", "--sections", "windows_core", "--lang", "en"}}) {
        SCOPED_TRACE(arguments.front());
        const test::ChildResult result = run(arguments);
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_THAT(result.err, StartsWith("sovex-cli: The settings file " + shown(settings) + " cannot be used: "));
        EXPECT_THAT(result.err, HasSubstr(GetParam().said));
        EXPECT_THAT(result.err, HasSubstr("nothing was scanned or deleted"));
    }
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_EQ(test::read_file(settings), GetParam().settings);

    // The target list follows no filter: it still runs.
    EXPECT_EQ(run({"targets", "--sections", "windows_core"}).exit_code, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliUnusableSettings,
    ::testing::Values(
        UnusableSettingsCase {"SyntaxError", "{\"min_age_hours\": 24,\n \"keep\": [\"*.keep\"],}",
                              "it is not valid JSON (line 2, column 21: "},
        UnusableSettingsCase {"AgeAsText", R"({"min_age_hours": "24", "keep": ["*.keep"]})",
                              "\"min_age_hours\" holds \"24\", but it takes whole hours from 0 to 87840"},
        UnusableSettingsCase {"AgeAboveTenYears", R"({"min_age_hours": 87841})", "\"min_age_hours\" holds 87841"},
        UnusableSettingsCase {"KeepEntryRelative", R"({"keep": ["*.keep", "relative/note.keep"]})",
                              "\"keep\" holds \"relative/note.keep\""}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CliContract, TargetsListsLabelModeAndPathPerLine)
{
    if (platform::real_platform().catalogue_kind() == platform::CatalogueKind::windows) {
        const test::ChildResult result = run({"targets", "--sections", "privacy", "--lang", "en"});
        ASSERT_EQ(result.exit_code, 0) << result.err;
        const fs::path local = sandbox.path("local");
        const fs::path roaming = sandbox.path("roaming");
        EXPECT_THAT(lines_of(result.out),
                    ElementsAre("Icon cache\ticoncache\t" + shown(local / "Microsoft" / "Windows" / "Explorer"),
                                "Run history\tall\t"
                                    + shown(roaming / "Microsoft" / "Windows" / "Recent" / "AutomaticDestinations")));
        EXPECT_EQ(result.err, "");
    } else {
        // Only places that are there; the shared system folders hold nothing of the sandbox's.
        sandbox.write_file("cache/thumbnails/normal/a.png", "png");
        sandbox.write_file("data/recently-used.xbel", "<xbel/>");
        const test::ChildResult result = run({"targets", "--sections", "windows_core", "--lang", "en"});
        ASSERT_EQ(result.exit_code, 0) << result.err;
        const std::vector<std::string> lines = lines_of(result.out);
        ASSERT_GE(lines.size(), 3u) << result.out;
        EXPECT_THAT(std::vector(lines.begin(), lines.begin() + 3),
                    ElementsAre(en("target_user_temp") + "\tall\t" + shown(sandbox.path("tmp")),
                                en("target_thumbnail_cache") + "\tall\t" + shown(sandbox.path("cache/thumbnails")),
                                "File recenti\tsingle\t" + shown(sandbox.path("data/recently-used.xbel"))));
        EXPECT_EQ(result.err, "");
    }

    const test::ChildResult all = run({"targets", "--lang", "en"});
    ASSERT_EQ(all.exit_code, 0) << all.err;
    EXPECT_THAT(lines_of(all.out), Contains(StartsWith(en("target_user_temp") + "\tall\t")));
}

TEST_F(CliContract, RunThatCannotCompleteExitsWithOneAndTheMessage)
{
    // A browser root that exists but cannot be listed ends the run before it starts.
    sandbox.write_file(catalogue().browser_root, "not a folder");
    const fs::path file = sandbox.write_file(second("a.tmp"), "data");
    const test::ChildResult result = run({"clean", "--yes", "--sections", FILE_SECTIONS});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_THAT(result.err, StartsWith("sovex-cli: "));
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(fs::exists(file));
}

// A Chrome whose lock names this machine and a live process (this test's
// own) keeps its data, and the report names it. Windows tells a running
// browser by its process instead, and no test starts a browser.
TEST_F(CliContract, ARunningBrowserIsLeftOutAndNamedInTheReport)
{
    if (platform::real_platform().catalogue_kind() == platform::CatalogueKind::windows)
        GTEST_SKIP() << "a running browser is told by its process here";
    const fs::path history = sandbox.write_file(std::string(catalogue().browser_root) + "/Default/History", "12345");
    std::string host;
    std::getline(std::ifstream("/proc/sys/kernel/hostname"), host);
    const std::string pid = fs::read_symlink("/proc/self").string();
    fs::create_symlink(host + "-" + pid, sandbox.path(catalogue().browser_root) / "SingletonLock");

    const test::ChildResult result = run({"clean", "--yes", "--sections", "browser_data", "--lang", "en"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const auto report = nlohmann::ordered_json::parse(result.out);
    EXPECT_EQ(report["browsers_left_out"], nlohmann::json::array({"Chrome"}));
    EXPECT_EQ(report["removed_files"], 0);
    EXPECT_TRUE(fs::exists(history));
    EXPECT_THAT(log_messages(result.err), Contains(en("log_browser_open", {{"browser", "Chrome"}})));
}

}  // namespace
// The file list of a scan, edited, is the plan of a clean: what it lists
// goes, what it leaves out stays, and a file changed since stays and is counted.
TEST_F(CliContract, ScanFilesRoundTripsIntoAPlan)
{
    const fs::path chosen = sandbox.write_file("tmp/chosen.tmp", "123");
    const fs::path grown = sandbox.write_file("tmp/grown.tmp", "123");
    const fs::path left = sandbox.write_file(second("left.tmp"), "1");

    const test::ChildResult scan = run({"scan", "--files", "--sections", "windows_core", "--lang", "en"});
    ASSERT_EQ(scan.exit_code, 0) << scan.err;
    const std::vector<std::string> lines = lines_of(scan.out);
    ASSERT_EQ(lines.size(), 4u) << scan.out;
    EXPECT_EQ(nlohmann::ordered_json::parse(lines[0])["total_files"], 3);
    std::string plan = lines[0] + "\n";  // the report line is passed over
    for (std::size_t at = 1; at < lines.size(); ++at) {
        const auto line = nlohmann::ordered_json::parse(lines[at]);
        const std::vector<std::string> keys {line.items().begin().key(), "path", "size", "mtime", "volume", "inode"};
        EXPECT_EQ(keys[0], "target");
        for (const std::string& key : keys)
            EXPECT_TRUE(line.contains(key)) << key;
        const fs::path path = platform::path_from_utf8(line["path"].get<std::string>());
        if (path == left)
            continue;
        EXPECT_TRUE(path == chosen || path == grown) << lines[at];
        EXPECT_EQ(line["target"], en("target_user_temp"));
        EXPECT_EQ(line["size"], 3);
        plan += lines[at] + "\n";
    }
    std::ofstream(grown, std::ios::app) << "4";
    std::ofstream(sandbox.path("plan.jsonl"), std::ios::binary) << plan;

    const test::ChildResult clean = run({"clean", "--yes", "--format", "text", "--plan",
                                         platform::path_to_utf8(sandbox.path("plan.jsonl")), "--lang", "en"});
    ASSERT_EQ(clean.exit_code, 0) << clean.err;
    EXPECT_FALSE(fs::exists(chosen));
    EXPECT_TRUE(fs::exists(grown));
    EXPECT_TRUE(fs::exists(left));
    const std::vector<std::string> report = lines_of(clean.out);
    EXPECT_THAT(report, Contains("removed_files: 1"));
    EXPECT_THAT(report, Contains("skipped_files: 1"));
    EXPECT_THAT(report, Contains("sections: []"));  // no extra step without --sections
    EXPECT_THAT(report, Contains("changed_files: 1"));
    EXPECT_THAT(report, Contains("files_handled: 2"));
    EXPECT_THAT(log_messages(clean.err), Contains(en("log_changed_since_scan", {{"path", shown(grown)}})));
}

struct RefusedPlanCase {
    const char* name;
    const char* line;  // {path} stands for a sandbox path; {file} for the sandbox's file in a target
    const char* message_part;
};

void PrintTo(const RefusedPlanCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliRefusedPlan : public CliContract, public ::testing::WithParamInterface<RefusedPlanCase> {};

// One bad line refuses the whole plan: the good line's file stays too.
TEST_P(CliRefusedPlan, NothingIsDeletedAndTheExitStatusIsOne)
{
    const fs::path good = sandbox.write_file("tmp/good.tmp", "123");
    const fs::path outside = sandbox.write_file("home/keep.txt", "keep");
    const auto json_path = [](const fs::path& path) { return nlohmann::json(shown(path)).dump(); };
    std::string bad = GetParam().line;
    for (const auto& [marker, value] :
         {std::pair<std::string, std::string> {"{outside}", json_path(outside)},
          {"{dotdot}", json_path(sandbox.path("tmp") / ".." / "home" / "keep.txt")},
          {"{good}", json_path(good)}}) {
        if (const auto at = bad.find(marker); at != std::string::npos)
            bad.replace(at, marker.size(), value);
    }
    std::ofstream(sandbox.path("plan.jsonl"), std::ios::binary)
        << R"({"target":"t","path":)" << json_path(good) << R"(,"size":3,"mtime":1})" << "\n"
        << bad << "\n";

    const test::ChildResult result
        = run({"clean", "--yes", "--lang", "en", "--plan", platform::path_to_utf8(sandbox.path("plan.jsonl"))});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_THAT(result.err, HasSubstr("plan refused, nothing was deleted"));
    EXPECT_THAT(result.err, HasSubstr(GetParam().message_part));
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(fs::exists(good));
    EXPECT_TRUE(fs::exists(outside));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliRefusedPlan,
    ::testing::Values(
        RefusedPlanCase {"OutsideEveryTarget", R"({"target":"t","path":{outside},"size":4,"mtime":1})", "keep.txt"},
        RefusedPlanCase {"ClimbingOut", R"({"target":"t","path":{dotdot},"size":4,"mtime":1})", "keep.txt"},
        RefusedPlanCase {"Relative", R"({"target":"t","path":"tmp/good.tmp","size":3,"mtime":1})", "tmp/good.tmp"},
        RefusedPlanCase {"NoSize", R"({"target":"t","path":{good},"mtime":1})", "line 2"},
        RefusedPlanCase {"NegativeSize", R"({"target":"t","path":{good},"size":-3,"mtime":1})", "line 2"},
        RefusedPlanCase {"NotJson", "chosen.tmp", "line 2"},
        // U+FFFD may stand for bytes that were not UTF-8: which file it names cannot be told.
        RefusedPlanCase {"ReplacementWithoutBytes", R"({"target":"t","path":"/x/\ufffd.tmp","size":1,"mtime":1})",
                         "U+FFFD"},
        RefusedPlanCase {"BytesNotBase64", R"({"target":"t","path":{good},"path_bytes":"@@@=","size":3,"mtime":1})",
                         "path_bytes"},
        RefusedPlanCase {"NanosecondsOutsideTheSecond",
                         R"({"target":"t","path":{good},"size":3,"mtime":1,"mtime_ns":2000000000})", "mtime_ns"}),
    [](const auto& row) { return std::string(row.param.name); });

// The lines of `scan --files` (after the report) for the files of `section`.
std::vector<nlohmann::ordered_json> listed_files(const test::ChildResult& scan)
{
    std::vector<nlohmann::ordered_json> lines;
    for (const std::string& line : lines_of(scan.out)) {
        auto parsed = nlohmann::ordered_json::parse(line);
        if (!parsed.contains("mode"))
            lines.push_back(std::move(parsed));
    }
    return lines;
}

// A name that is not UTF-8 travels as its own bytes: the plan removes that
// file, never its twin whose name is the U+FFFD its text shows.
TEST_F(CliContract, ANameThatIsNotUtf8IsCleanedByItsOwnBytes)
{
    if (sizeof(fs::path::value_type) != 1)
        GTEST_SKIP() << "names are UTF-16 here";
    const fs::path chosen = sandbox.write_file("tmp/x", "1").parent_path() / std::string("\xFF.tmp");
    const fs::path twin = chosen.parent_path() / std::string("\xEF\xBF\xBD.tmp");
    fs::remove(sandbox.path("tmp/x"));
    std::ofstream(chosen, std::ios::binary) << "12";
    std::ofstream(twin, std::ios::binary) << "34";

    const test::ChildResult scan = run({"scan", "--files", "--sections", "windows_core"});
    ASSERT_EQ(scan.exit_code, 0) << scan.err;
    std::string plan;
    for (const auto& line : listed_files(scan)) {
        ASSERT_TRUE(line.contains("path_bytes")) << line.dump();  // neither text names its file alone
        EXPECT_EQ(line["path"].get<std::string>().substr(shown(chosen.parent_path()).size() + 1), "\xEF\xBF\xBD.tmp");
        const auto bytes = cli::base64_decode(line["path_bytes"].get<std::string>());
        ASSERT_TRUE(bytes) << line.dump();
        if (platform::path_from_bytes(*bytes) == chosen)
            plan += line.dump() + "\n";
    }
    ASSERT_FALSE(plan.empty()) << scan.out;
    std::ofstream(sandbox.path("plan.jsonl"), std::ios::binary) << plan;

    const test::ChildResult clean
        = run({"clean", "--yes", "--plan", platform::path_to_utf8(sandbox.path("plan.jsonl"))});
    ASSERT_EQ(clean.exit_code, 0) << clean.err;
    EXPECT_FALSE(fs::exists(chosen));
    EXPECT_TRUE(fs::exists(twin));
    const auto report = nlohmann::ordered_json::parse(lines_of(clean.out).at(0));
    EXPECT_EQ(report["removed_files"], 1);
    EXPECT_EQ(report["files_handled"], 1);
}

// A file rewritten with the same size in the second it was listed differs in
// the part of its last change below the second (and in its status change):
// the plan leaves it. Its content change is set back within that second, so
// only those parts tell it apart.
TEST_F(CliContract, AFileRewrittenInTheSameSecondIsLeftAsChanged)
{
    using namespace std::chrono;
    const fs::path rewritten = sandbox.path("tmp/rewritten.tmp");
    // The whole sequence must fall in one second of the clock (POSIX stamps
    // the status change now): tried again when a second boundary fell inside it.
    for (int attempt = 0; attempt < 5; ++attempt) {
        while (system_clock::now().time_since_epoch() % seconds(1) > milliseconds(300))
            std::this_thread::yield();
        const auto started = floor<seconds>(system_clock::now());
        sandbox.write_file("tmp/rewritten.tmp", "123");
        const auto second = floor<seconds>(fs::last_write_time(rewritten));
        fs::last_write_time(rewritten, second + milliseconds(100));

        const test::ChildResult scan = run({"scan", "--files", "--sections", "windows_core"});
        ASSERT_EQ(scan.exit_code, 0) << scan.err;
        const std::vector<nlohmann::ordered_json> lines = listed_files(scan);
        ASSERT_EQ(lines.size(), 1u) << scan.out;
        const auto mtime = lines[0]["mtime"].get<std::int64_t>();
        EXPECT_EQ(platform::whole_seconds(lines[0]["mtime_ns"].get<std::int64_t>()), mtime);
        EXPECT_GT(lines[0]["ctime_ns"].get<std::int64_t>(), 0);
        std::ofstream(sandbox.path("plan.jsonl"), std::ios::binary) << lines[0].dump() << "\n";

        std::ofstream(rewritten, std::ios::binary | std::ios::trunc) << "456";
        fs::last_write_time(rewritten, second + milliseconds(200));
        if (floor<seconds>(system_clock::now()) != started)
            continue;
        const test::ChildResult clean = run({"clean", "--yes", "--format", "text", "--plan",
                                             platform::path_to_utf8(sandbox.path("plan.jsonl")), "--lang", "en"});
        ASSERT_EQ(clean.exit_code, 0) << clean.err;
        EXPECT_TRUE(fs::exists(rewritten));
        const std::vector<std::string> report = lines_of(clean.out);
        EXPECT_THAT(report, Contains("removed_files: 0"));
        EXPECT_THAT(report, Contains("changed_files: 1"));
        EXPECT_THAT(report, Contains("files_handled: 1"));
        return;
    }
    GTEST_SKIP() << "every try crossed a second of the clock";
}

// Every line of a plan is one file in one place of the report: a name listed
// twice is one file, a folder is no file the target cleans, a name not in
// its folder is gone.
TEST_F(CliContract, APlansCountsPutEveryFileInOnePlace)
{
    const fs::path chosen = sandbox.write_file("tmp/chosen.tmp", "123");
    sandbox.write_file("tmp/sub/inner.tmp", "1");
    const auto line_for = [](const fs::path& path) {
        return R"({"target":"t","path":)" + nlohmann::json(shown(path)).dump() + R"(,"size":3,"mtime":1})" + "\n";
    };
    const test::ChildResult scan = run({"scan", "--files", "--sections", "windows_core"});
    ASSERT_EQ(scan.exit_code, 0) << scan.err;
    std::string chosen_line;
    for (const auto& line : listed_files(scan)) {
        if (platform::path_from_utf8(line["path"].get<std::string>()) == chosen)
            chosen_line = line.dump() + "\n";
    }
    ASSERT_FALSE(chosen_line.empty()) << scan.out;
    std::ofstream(sandbox.path("plan.jsonl"), std::ios::binary)
        << chosen_line << line_for(sandbox.path("tmp/sub")) << chosen_line << line_for(sandbox.path("tmp/gone.tmp"));

    const test::ChildResult clean = run({"clean", "--yes", "--format", "text", "--plan",
                                         platform::path_to_utf8(sandbox.path("plan.jsonl")), "--lang", "en"});
    ASSERT_EQ(clean.exit_code, 0) << clean.err;
    EXPECT_FALSE(fs::exists(chosen));
    EXPECT_TRUE(fs::exists(sandbox.path("tmp/sub/inner.tmp")));
    const std::vector<std::string> report = lines_of(clean.out);
    for (const char* line : {"removed_files: 1", "skipped_files: 2", "gone_files: 1", "failed_files: 1"})
        EXPECT_THAT(report, Contains(line));
    EXPECT_THAT(report, Contains("files_handled: 3"));
    const std::vector<std::string> log = log_messages(clean.err);
    EXPECT_THAT(log, Contains(en("log_already_gone", {{"path", shown(sandbox.path("tmp/gone.tmp"))}})));
    EXPECT_THAT(log, Contains(en("log_not_target_file", {{"path", shown(sandbox.path("tmp/sub"))}})));
    EXPECT_EQ(std::count(log.begin(), log.end(), en("log_removed", {{"path", shown(chosen)}})), 1);
}

}  // namespace sovex

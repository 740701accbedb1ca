// sovex-cli schedule and auto, run as a child process inside the test's
// sandbox: the settings they read and write, the history and the lock are
// the sandbox's.
#include "child_process.hpp"
#include "cli_output.hpp"

#include "i18n/texts.hpp"
#include "platform/auto_task.hpp"
#include "platform/platform.hpp"
#include "sandbox.hpp"
#include "schedule/history.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>

namespace sovex {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

std::string en(std::string_view key, const NamedValues& values = {})
{
    return i18n::translate("en", key, values);
}

class CliSchedule : public ::testing::Test {
protected:
    test::ChildResult run(const std::vector<std::string>& arguments) const
    {
        return test::run_child(platform::executable_dir() / SOVEX_CLI_FILE_NAME, arguments);
    }

    void settings(std::string_view json) const { sandbox.write_file("home/.sovex_settings.json", json); }
    std::string settings_text() const { return test::read_file(sandbox.path("home/.sovex_settings.json")); }
    bool settings_exist() const { return fs::exists(sandbox.path("home/.sovex_settings.json")); }
    fs::path history() const { return history_file(platform::real_platform()); }
    std::vector<HistoryEntry> runs() const { return read_history(history()).entries; }

    // A file of the user's temporary folder, changed `hours` ago.
    fs::path temp_file(const std::string& name, int hours) const
    {
        const fs::path file = sandbox.write_file("tmp/" + name, "data");
        fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(hours));
        return file;
    }

    test::Sandbox sandbox;
};

struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* said;
};

void PrintTo(const UsageCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliScheduleUsage : public CliSchedule, public ::testing::WithParamInterface<UsageCase> {};

// Anything but a schedule is a usage error that changes nothing.
TEST_P(CliScheduleUsage, ExitsWithTwoAndChangesNothing)
{
    settings(R"({"language": "en"})");
    const test::ChildResult result = run(GetParam().arguments);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_THAT(result.err, HasSubstr(GetParam().said));
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(settings_text(), R"({"language": "en"})");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliScheduleUsage,
    ::testing::Values(UsageCase {"UnknownSchedule", {"schedule", "hourly"}, "unknown schedule 'hourly'"},
                      UsageCase {"LowSpaceWithoutLimit", {"schedule", "low-space"}, "low-space needs"},
                      UsageCase {"LowSpaceOfNothing", {"schedule", "low-space", "0"}, "from 1 to"},
                      UsageCase {"LowSpaceInWords", {"schedule", "low-space", "ten"}, "not 'ten'"},
                      UsageCase {"TwoSchedules", {"schedule", "daily", "weekly"}, "unexpected argument 'weekly'"},
                      UsageCase {"LimitOfADailyRun", {"schedule", "daily", "5"}, "unexpected argument '5'"},
                      UsageCase {"NoSection", {"schedule", "daily", "--sections", ""}, "at least one section"},
                      UsageCase {"AutoTakesNoSections", {"auto", "--sections", "privacy"}, "--sections does not apply"},
                      UsageCase {"AutoAsksNothing", {"auto", "--yes"}, "--yes does not apply"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CliSchedule, PrintsOffWhenNothingIsSet)
{
    const test::ChildResult result = run({"schedule"});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, platform::native_line_end().size() == 2 ? "off\r\n" : "off\n");
    EXPECT_FALSE(settings_exist());
}

// A value the program cannot read is off, and the user is told which.
TEST_F(CliSchedule, AnUnknownValueInTheSettingsIsOffAndSaysSo)
{
    settings(R"({"language": "en", "auto_clean": "hourly"})");
    const test::ChildResult result = run({"schedule"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_THAT(test::lines_of(result.out), ElementsAre("off"));
    EXPECT_THAT(result.err, HasSubstr("auto_clean"));
    EXPECT_THAT(result.err, HasSubstr("\"hourly\""));
}

TEST_F(CliSchedule, HelpDocumentsTheCommandsAndTheirStatuses)
{
    const test::ChildResult result = run({"--help"});
    for (const char* part : {"sovex-cli schedule [off|daily|weekly|monthly|low-space GB]", "sovex-cli auto",
                             "history.jsonl", "\n  3    auto:", "\n  4    auto:"})
        EXPECT_THAT(result.out, HasSubstr(part));
}

TEST_F(CliSchedule, AutoDoesNothingWhileOff)
{
    settings(R"({"language": "en"})");
    const fs::path old = temp_file("old.tmp", 48);
    const test::ChildResult result = run({"auto"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_THAT(result.err, HasSubstr(en("cli_auto_off")));
    EXPECT_TRUE(fs::exists(old));
    EXPECT_FALSE(fs::exists(history()));
}

// Whatever the manual age, an automatic run leaves the last day alone; the
// keep list holds; a section not chosen is not touched.
TEST_F(CliSchedule, AutoCleansTheSavedSectionsByEveryRule)
{
    settings(R"({"language": "en", "min_age_hours": 0, "keep": ["*.keep"], "auto_clean": "daily",
                 "auto_clean_sections": ["windows_core"]})");
    const fs::path fresh = temp_file("fresh.tmp", 1);
    const fs::path old = temp_file("old.tmp", 48);
    const fs::path kept = temp_file("old.keep", 48);
    const fs::path history_of_browser = sandbox.write_file(
        platform::real_platform().catalogue_kind() == platform::CatalogueKind::windows
            ? "local/Google/Chrome/User Data/Default/History"
            : "config/google-chrome/Default/History",
        "visited");

    const test::ChildResult result = run({"auto"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const auto report = nlohmann::ordered_json::parse(result.out);
    EXPECT_EQ(report["min_age_hours"], 24);
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_TRUE(fs::exists(history_of_browser));
    // On POSIX a status change cannot be set back: nothing made now is a day old there.
    if (platform::real_platform().catalogue_kind() == platform::CatalogueKind::windows) {
        EXPECT_FALSE(fs::exists(old));
        EXPECT_EQ(report["removed_files"], 1);
    }

    const std::vector<HistoryEntry> entries = runs();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].trigger, RunTrigger::schedule);
    EXPECT_EQ(entries[0].result, RunResult::done);
    EXPECT_THAT(entries[0].sections, ElementsAre("windows_core"));
    EXPECT_EQ(entries[0].removed_files, report["removed_files"].get<std::uint64_t>());
    EXPECT_EQ(entries[0].freed_bytes, report["freed_bytes"].get<std::uint64_t>());
}

// A run the system starts while another holds the lock says so and leaves.
TEST_F(CliSchedule, ASecondRunFindsTheLockTakenAndExitsWithFour)
{
    settings(R"({"language": "en", "auto_clean": "daily"})");
    const fs::path old = temp_file("old.tmp", 48);
    fs::create_directories(state_folder(platform::real_platform()));
    const platform::RunLock::Attempt held
        = platform::RunLock::try_take(state_folder(platform::real_platform()) / "auto.lock");
    ASSERT_EQ(held.outcome, platform::RunLock::Outcome::taken) << held.error;

    const test::ChildResult result = run({"auto"});
    EXPECT_EQ(result.exit_code, 4);
    EXPECT_THAT(result.err, HasSubstr(en("cli_auto_locked")));
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(fs::exists(old));
    EXPECT_FALSE(fs::exists(history()));
}

struct FailedRunCase {
    const char* name;
    const char* settings;
    const char* reason_part;
};

void PrintTo(const FailedRunCase& c, std::ostream* os)
{
    *os << c.name;
}

class CliAutoFailure : public CliSchedule, public ::testing::WithParamInterface<FailedRunCase> {};

// A run that cannot start writes why to the history, where the window shows it.
TEST_P(CliAutoFailure, IsRecordedWithItsReasonAndExitsWithOne)
{
    settings(GetParam().settings);
    const fs::path old = temp_file("old.tmp", 48);
    const test::ChildResult result = run({"auto"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_THAT(result.err, HasSubstr(GetParam().reason_part));
    EXPECT_TRUE(fs::exists(old));
    const std::vector<HistoryEntry> entries = runs();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].result, RunResult::failed);
    EXPECT_THAT(entries[0].reason, HasSubstr(GetParam().reason_part));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliAutoFailure,
    ::testing::Values(FailedRunCase {"UnknownSchedule", R"({"language": "en", "auto_clean": "hourly"})", "auto_clean"},
                      FailedRunCase {"UnknownSection",
                                     R"({"language": "en", "auto_clean": "daily", "auto_clean_sections": ["x"]})",
                                     "auto_clean_sections"},
                      FailedRunCase {"KeepListUnusable", R"({"language": "en", "auto_clean": "daily", "keep": 3})",
                                     "keep"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CliSchedule, LowSpaceCleansOnlyBelowTheLimit)
{
    settings(R"({"language": "en", "auto_clean": "low-space", "auto_clean_below_gb": 1048576})");
    const test::ChildResult below = run({"auto"});
    ASSERT_EQ(below.exit_code, 0) << below.err;
    ASSERT_EQ(runs().size(), 1u);
    EXPECT_EQ(runs()[0].trigger, RunTrigger::low_space);

    if (platform::real_platform().get_disk_usage().free < (std::uint64_t(2) << 30))
        GTEST_SKIP() << "less than 2 GiB free here";
    settings(R"({"language": "en", "auto_clean": "low-space", "auto_clean_below_gb": 1})");
    const test::ChildResult above = run({"auto"});
    EXPECT_EQ(above.exit_code, 0);
    EXPECT_THAT(above.err, HasSubstr("nothing to clean"));
    EXPECT_EQ(above.out, "");
    EXPECT_EQ(runs().size(), 1u);
}

// A clean by hand is recorded too; a history file of other text is kept whole
// beside the new one, and the clean is not disturbed.
TEST_F(CliSchedule, ACleanByHandIsRecordedAndABrokenHistoryIsKept)
{
    settings(R"({"language": "en"})");
    fs::create_directories(history().parent_path());
    std::ofstream(history(), std::ios::binary) << "my notes\n";
    sandbox.write_file("tmp/a.tmp", "data");

    const test::ChildResult result = run({"clean", "--yes", "--sections", "windows_core"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_THAT(result.err, HasSubstr("kept whole as"));
    fs::path aside = history();
    aside += ".broken";
    EXPECT_EQ(test::read_file(aside), "my notes\n");
    ASSERT_EQ(runs().size(), 1u);
    EXPECT_EQ(runs()[0].trigger, RunTrigger::manual);
    EXPECT_EQ(runs()[0].removed_files, 1u);
}

TEST_F(CliSchedule, AHistoryThatIsALinkIsNotFollowedAndTheRunSaysItWasNotRecorded)
{
    settings(R"({"language": "en"})");
    const fs::path elsewhere = sandbox.write_file("elsewhere.txt", "mine\n");
    fs::create_directories(history().parent_path());
    try {
        fs::create_symlink(elsewhere, history());
    } catch (const fs::filesystem_error& error) {
        GTEST_SKIP() << "no symbolic link here: " << error.what();
    }
    const test::ChildResult result = run({"clean", "--yes", "--sections", "windows_core"});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_THAT(result.err, HasSubstr("not recorded"));
    EXPECT_TRUE(fs::is_symlink(history()));
    EXPECT_EQ(test::read_file(elsewhere), "mine\n");
}

}  // namespace
}  // namespace sovex

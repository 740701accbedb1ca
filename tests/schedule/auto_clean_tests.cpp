// The automatic cleaning's settings, and the change of schedule that moves
// the system's task and the settings file together.
#include "fake_scheduler.hpp"
#include "sandbox.hpp"

#include "platform/auto_task.hpp"
#include "schedule/auto_clean.hpp"
#include "schedule/schedule_change.hpp"
#include "support/settings_file.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace sovex {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Each row pairs a settings text with the schedule the reader must give back for it. The fields
// point at string literals, which outlive the tests, so a row can be copied without owning
// anything.
struct ReadCase {
    const char* name;
    const char* settings;
    const char* faulty_member;  // empty: read as it stands
    Schedule schedule;
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as
// ReadCase. A failing row is then shown by its name.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class AutoCleanReadTest : public ::testing::TestWithParam<ReadCase> {};

// A value that cannot be read turns the schedule off and names the member:
// an automatic run never guesses.
TEST_P(AutoCleanReadTest, ReadsTheMembersOrTurnsTheScheduleOff)
{
    const AutoCleanRead read = read_auto_clean(Settings::parse(GetParam().settings));
    EXPECT_EQ(read.value.schedule, GetParam().schedule);
    // An empty literal holds just its terminating zero, so the first character tells whether a
    // fault is expected. The ASSERT ends the test before an empty fault could be dereferenced on
    // the next line.
    if (*GetParam().faulty_member) {
        ASSERT_TRUE(read.fault);
        EXPECT_EQ(read.fault->member, GetParam().faulty_member);
    } else {
        // The message is built only when the check fails, which is exactly when there is a fault
        // to dereference.
        EXPECT_FALSE(read.fault) << read.fault->member;
    }
}

// The rows also show that a bad member counts when the schedule is not the one it belongs to:
// "daily" with the gigabytes given as the text "10" still ends as off. The function at the end
// turns each row's name into the test's name, so names must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoCleanReadTest,
    ::testing::Values(ReadCase {"NothingIsOff", "{}", "", Schedule::off},
                      ReadCase {"Daily", R"({"auto_clean": "daily"})", "", Schedule::daily},
                      ReadCase {"LowSpace", R"({"auto_clean": "low-space", "auto_clean_below_gb": 5})", "",
                                Schedule::low_space},
                      ReadCase {"UnknownSchedule", R"({"auto_clean": "hourly"})", "auto_clean", Schedule::off},
                      ReadCase {"ScheduleNotText", R"({"auto_clean": 1})", "auto_clean", Schedule::off},
                      ReadCase {"ZeroGigabytes", R"({"auto_clean": "low-space", "auto_clean_below_gb": 0})",
                                "auto_clean_below_gb", Schedule::off},
                      ReadCase {"GigabytesAsText", R"({"auto_clean": "daily", "auto_clean_below_gb": "10"})",
                                "auto_clean_below_gb", Schedule::off},
                      ReadCase {"NegativeGigabytes", R"({"auto_clean": "daily", "auto_clean_below_gb": -1})",
                                "auto_clean_below_gb", Schedule::off},
                      ReadCase {"UnknownSection", R"({"auto_clean": "daily", "auto_clean_sections": ["cookies"]})",
                                "auto_clean_sections", Schedule::off},
                      ReadCase {"NoSection", R"({"auto_clean": "weekly", "auto_clean_sections": []})",
                                "auto_clean_sections", Schedule::off},
                      ReadCase {"SectionsNotAList", R"({"auto_clean": "weekly", "auto_clean_sections": "privacy"})",
                                "auto_clean_sections", Schedule::off}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(AutoClean, DefaultsToTheSystemsCachesNeverBrowsersOrTheRecycleBin)
{
    // An empty object has no member to read, so the result is the defaults alone. ElementsAre
    // wants exactly this list, so a section added to the defaults fails here.
    const AutoClean fresh = read_auto_clean(Settings::object()).value;
    EXPECT_THAT(fresh.sections, ElementsAre(Section::windows_core, Section::third_party));
}

TEST(AutoClean, StoresItsMembersAfterTheOthersAndReadsThemBack)
{
    // "language" stands before "keep" on purpose: sorted by name they would change places, so the
    // check below notices if storing loses the file's own order.
    Settings settings = Settings::parse(R"({"language": "de", "keep": ["*.iso"]})");
    // The schedule and the sections both differ from what an empty object gives, so either one
    // going unstored would show in the final comparison.
    const AutoClean chosen {Schedule::low_space, 25, {Section::privacy, Section::recycle_bin}};
    store_auto_clean(settings, chosen);
    std::vector<std::string> members;
    for (const auto& member : settings.items())
        members.push_back(member.key());
    EXPECT_THAT(members, ElementsAre("language", "keep", "auto_clean", "auto_clean_below_gb", "auto_clean_sections"));
    EXPECT_EQ(settings["auto_clean"], "low-space");
    EXPECT_EQ(read_auto_clean(settings).value, chosen);
}

TEST(AutoClean, SectionsComeInTheirOwnOrderEachOnce)
{
    // The list is out of order and names privacy twice; windows_core then privacy must come out.
    // There is no "auto_clean" member here, so the sections are read even when no schedule is set.
    const AutoClean read = read_auto_clean(Settings::parse(
        R"({"auto_clean_sections": ["privacy", "windows_core", "privacy"]})")).value;
    EXPECT_THAT(read.sections, ElementsAre(Section::windows_core, Section::privacy));
}

// An automatic run keeps at least a day, whatever the manual age; the keep list holds.
TEST(AutoClean, RunFiltersKeepTheListAndAtLeastADay)
{
    // The ages lie on both sides of the minimum. The larger of the two wins: 72 stays 72, while 0,
    // which would spare nothing for its age, is raised to the minimum.
    for (const std::uint32_t manual : {0u, 1u, 24u, 72u}) {
        const RunFilters filters = auto_run_filters({manual, {"*.iso", "/data"}, {}});
        EXPECT_EQ(filters.min_age_hours, std::max(manual, AUTO_MIN_AGE_HOURS));
        EXPECT_THAT(filters.keep, ElementsAre("*.iso", "/data"));
    }
}

using test::FakeScheduler;

// The sandbox is declared first because the two members after it are initialised from it. The
// program is really written to disk, since a change of schedule is refused when the program is
// missing.
class ScheduleChangeTest : public ::testing::Test {
protected:
    test::Sandbox sandbox;
    // This is only a path. Tests that need a settings file already there write it themselves, and
    // the others begin without one.
    const fs::path settings_path = sandbox.path("home/.sovex_settings.json");
    FakeScheduler scheduler {sandbox.write_file("bin/sovex-auto", "program")};
};

TEST_F(ScheduleChangeTest, OnRegistersTheTaskAndStoresTheChoice)
{
    SettingsFile file(settings_path);
    // An empty string is how change_schedule reports success; any other text is the error.
    EXPECT_EQ(change_schedule(file, {Schedule::weekly, 10, {Section::windows_core}}, scheduler), "");
    ASSERT_TRUE(scheduler.task);
    EXPECT_EQ(scheduler.task->period, platform::AutoPeriod::weekly);
    EXPECT_EQ(scheduler.task->program, scheduler.program);
    EXPECT_THAT(scheduler.task->arguments, ElementsAre("auto"));
    // A second SettingsFile is opened on the same path, so the check sees what reached the disk
    // and not what the first object holds in memory.
    EXPECT_EQ(read_auto_clean(SettingsFile(settings_path).settings()).value.schedule, Schedule::weekly);

    // Off with nothing ticked keeps the saved sections for next time.
    EXPECT_EQ(change_schedule(file, {Schedule::off, 10, {}}, scheduler), "");
    EXPECT_FALSE(scheduler.task);
    const AutoCleanRead off = read_auto_clean(SettingsFile(settings_path).settings());
    EXPECT_FALSE(off.fault);
    EXPECT_EQ(off.value.schedule, Schedule::off);
    EXPECT_THAT(off.value.sections, ElementsAre(Section::windows_core));
}

TEST_F(ScheduleChangeTest, ARefusedTaskStoresNothing)
{
    sandbox.write_file("home/.sovex_settings.json", R"({"language": "en"})");
    SettingsFile file(settings_path);
    // The refusal is set before the call, so registering the task is the step that fails.
    scheduler.refusal = "Access is denied. (0x80070005)";
    const std::string error = change_schedule(file, {Schedule::daily, 10, {Section::windows_core}}, scheduler);
    EXPECT_THAT(error, HasSubstr("Access is denied"));
    // The text is compared byte for byte: even rewriting the same settings in another layout would
    // count as a change.
    EXPECT_EQ(test::read_file(settings_path), R"({"language": "en"})");
    // The object in memory must not keep the refused choice either, or a later save could write it
    // out.
    EXPECT_EQ(read_auto_clean(file.settings()).value.schedule, Schedule::off);
}

// The file cannot take the new choice, so the system's task goes back to the old one.
TEST_F(ScheduleChangeTest, ASettingsFileThatCannotBeWrittenPutsTheOldTaskBack)
{
    // An ordinary file stands where the settings file's folder should be, so nothing can be
    // created beneath it and the save has to fail.
    const fs::path folder_as_file = sandbox.write_file("blocked", "not a folder");
    SettingsFile file(folder_as_file / ".sovex_settings.json");
    const std::string error = change_schedule(file, {Schedule::monthly, 10, {Section::windows_core}}, scheduler);
    EXPECT_FALSE(error.empty());
    // The task is installed before the file is written, and the failed save then undoes it. There
    // was no schedule before, so going back to the old state means removing the task.
    EXPECT_THAT(scheduler.calls, ElementsAre("install 2", "remove"));
    EXPECT_FALSE(scheduler.task);
    EXPECT_EQ(read_auto_clean(file.settings()).value.schedule, Schedule::off);
}

TEST_F(ScheduleChangeTest, RefusesAMissingProgramAFileWithAProblemAndNoSection)
{
    {
        // The path is only named and never written, so the program does not exist. This scheduler
        // is separate from the fixture's and keeps its own list of calls.
        FakeScheduler nowhere(sandbox.path("bin/missing"));
        SettingsFile file(settings_path);
        EXPECT_THAT(change_schedule(file, {Schedule::daily, 10, {Section::windows_core}}, nowhere),
                    HasSubstr("missing"));
        // The refusal comes before the system is asked for anything, so there is nothing to undo.
        EXPECT_TRUE(nowhere.calls.empty());
    }
    {
        // An empty choice of sections is refused only for a schedule that is on; turning the
        // schedule off with none is accepted in the first test of this fixture.
        SettingsFile file(settings_path);
        EXPECT_THAT(change_schedule(file, {Schedule::daily, 10, {}}, scheduler), HasSubstr("section"));
    }
    sandbox.write_file("home/.sovex_settings.json", R"({"keep": "not a list"})");
    SettingsFile broken(settings_path);
    EXPECT_FALSE(change_schedule(broken, {Schedule::daily, 10, {Section::windows_core}}, scheduler).empty());
    // Both the choice without a section and the faulty file went through this one scheduler, so
    // the empty list covers the two refusals together.
    EXPECT_TRUE(scheduler.calls.empty());
    EXPECT_EQ(test::read_file(settings_path), R"({"keep": "not a list"})");
}

}  // namespace
}  // namespace sovex

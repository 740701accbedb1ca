// The record of runs: what a line holds, the cap, and a file that is not the
// program's to rewrite.
#include "sandbox.hpp"

#include "engine/report.hpp"
#include "platform/auto_task.hpp"
#include "schedule/history.hpp"
#include "schedule/run_record.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>

namespace sovex {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The number marks the entry so that a test can recognise it after reading: 3 gives 3 removed
// files and 30 freed bytes. The times are fixed, so two entries made with the same arguments
// compare equal.
HistoryEntry entry_numbered(std::uint64_t number, RunTrigger trigger = RunTrigger::schedule)
{
    HistoryEntry entry;
    entry.started = "2026-12-18T12:00:00+01:00";
    entry.ended = "2026-12-18T12:00:09+01:00";
    entry.trigger = trigger;
    entry.sections = {"windows_core", "third_party"};
    entry.removed_files = number;
    entry.freed_bytes = number * 10;
    return entry;
}

class HistoryTest : public ::testing::Test {
protected:
    // The sandbox must be declared before the path. Members are initialised in order, and the path
    // comes from the real platform's folders, which the tests expect to lie inside the sandbox.
    test::Sandbox sandbox;
    const fs::path file = history_file(platform::real_platform());
};

TEST_F(HistoryTest, LivesInTheUsersStateFolder)
{
    // The expected folder is chosen by the platform's own catalogue kind at run time, so the same
    // test holds on each system.
    const fs::path expected = platform::real_platform().catalogue_kind() == platform::CatalogueKind::windows
                                  ? sandbox.path("local/Sovex/history.jsonl")
                                  : sandbox.path("state/sovex/history.jsonl");
    EXPECT_EQ(file, expected);
}

TEST_F(HistoryTest, OneLinePerRunWithItsKeysInOrder)
{
    // The second run differs in trigger, result and reason, so that the optional part of a line is
    // written and read back too.
    HistoryEntry failed = entry_numbered(0, RunTrigger::low_space);
    failed.result = RunResult::failed;
    failed.reason = "the settings file has a problem";
    ASSERT_EQ(append_history(file, entry_numbered(3)).error, "");
    ASSERT_EQ(append_history(file, failed).error, "");

    const std::string text = test::read_file(file);
    const auto line_end = text.find('\n');
    // ordered_json keeps the keys as they stand in the text. The plain json type would sort them,
    // and the order check below would mean nothing.
    const auto first = nlohmann::ordered_json::parse(text.substr(0, line_end));
    std::vector<std::string> keys;
    for (const auto& item : first.items())
        keys.push_back(item.key());
    // A run that is done has no "reason" key at all; the failed run's line, checked at the end,
    // does have one.
    EXPECT_THAT(keys, ElementsAre("started", "ended", "trigger", "sections", "removed_files", "skipped_files",
                                  "freed_bytes", "result"));
    EXPECT_EQ(first["trigger"], "schedule");
    EXPECT_EQ(first["result"], "done");

    const HistoryRead read = read_history(file);
    EXPECT_EQ(read.error, "");
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.entries[0], entry_numbered(3));
    EXPECT_EQ(read.entries[1], failed);
    EXPECT_THAT(text, HasSubstr(R"("trigger":"low-space")"));
    EXPECT_THAT(text, HasSubstr(R"("reason":"the settings file has a problem")"));
}

TEST_F(HistoryTest, KeepsTheLastThousandRuns)
{
    // The file is filled in one go to exactly the cap, so the append that follows is the first
    // that has to drop a run.
    std::string text;
    for (std::uint64_t number = 1; number <= HISTORY_KEPT; ++number)
        text += history_line(entry_numbered(number)) + "\n";
    // Opening a stream for writing does not create missing folders, so the folder has to be made
    // first.
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;

    ASSERT_EQ(append_history(file, entry_numbered(HISTORY_KEPT + 1)).error, "");
    const HistoryRead read = read_history(file);
    ASSERT_EQ(read.entries.size(), HISTORY_KEPT);
    // Run 1 has gone and run 2 is now the oldest. The count stays at the cap, with the new run at
    // the end.
    EXPECT_EQ(read.entries.front().removed_files, 2u);
    EXPECT_EQ(read.entries.back().removed_files, HISTORY_KEPT + 1);
}

// Text that is not a run's record is kept whole beside the new file.
TEST_F(HistoryTest, AFileOfOtherTextIsMovedAsideWholeAndANewOneStarts)
{
    const std::string garbage = history_line(entry_numbered(1)) + "\nnot json at all\n";
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << garbage;

    EXPECT_THAT(read_history(file).error, HasSubstr("line 2"));
    const HistoryAppend appended = append_history(file, entry_numbered(2));
    // An error here does not mean the run was lost: the append reports the old file's fault and
    // still records the new run, as the read below shows.
    EXPECT_THAT(appended.error, HasSubstr("line 2"));
    ASSERT_FALSE(appended.moved_to.empty());
    EXPECT_EQ(test::read_file(appended.moved_to), garbage);
    const HistoryRead read = read_history(file);
    EXPECT_EQ(read.error, "");
    // The good first line of the old file is not carried over; the new file holds the one run just
    // appended.
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_EQ(read.entries[0].removed_files, 2u);

    // A second broken file does not take the first one's place.
    std::ofstream(file, std::ios::binary) << "{}";
    // This time the text is valid JSON but has none of a run's members. The two names must differ,
    // or the second move would overwrite the text kept from the first.
    const HistoryAppend again = append_history(file, entry_numbered(3));
    EXPECT_NE(again.moved_to, appended.moved_to);
    EXPECT_EQ(test::read_file(appended.moved_to), garbage);
}

// A link is neither followed nor replaced: the run goes unrecorded and says so.
TEST_F(HistoryTest, ALinkIsNeitherFollowedNorReplaced)
{
    const fs::path elsewhere = sandbox.write_file("elsewhere.txt", "the user's own file\n");
    fs::create_directories(file.parent_path());
    // Creating a symbolic link can need a right that the account lacks, on Windows for example.
    // The test is then skipped, not failed.
    try {
        fs::create_symlink(elsewhere, file);
    } catch (const fs::filesystem_error& error) {
        GTEST_SKIP() << "no symbolic link here: " << error.what();
    }
    const HistoryAppend appended = append_history(file, entry_numbered(1));
    EXPECT_THAT(appended.error, HasSubstr("link"));
    // Unlike a file of other text, a link is not moved aside either.
    EXPECT_TRUE(appended.moved_to.empty());
    // is_symlink looks at the entry itself and not at its target, so it would notice a regular
    // file put in the link's place.
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(test::read_file(elsewhere), "the user's own file\n");
    EXPECT_THAT(read_history(file).error, HasSubstr("link"));
    EXPECT_THAT(read_history(file).entries, IsEmpty());
}

TEST_F(HistoryTest, AFolderInItsPlaceIsLeftAlone)
{
    // The inner folder makes the place non-empty, and finding it afterwards shows that nothing was
    // removed or moved.
    fs::create_directories(file / "inside");
    EXPECT_FALSE(append_history(file, entry_numbered(1)).error.empty());
    EXPECT_TRUE(fs::is_directory(file / "inside"));
}

TEST(HistoryTime, LocalTimeWithItsOffset)
{
    const std::string text = history_time(std::time(nullptr));
    // The offset depends on the machine's time zone, so only the shape is checked, as in
    // 2026-12-18T12:00:00+01:00. regex_match must cover the whole text, so a fraction of a second
    // would fail.
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)"))) << text;
}

TEST(RunRecordTest, ARunIsDoneStoppedOrFailed)
{
    // The sections come out of order and with privacy twice; the entry must list windows_core,
    // then privacy. The start time is given here and the end time only when the run is finished.
    const RunRecord record(RunTrigger::manual, {Section::privacy, Section::windows_core, Section::privacy}, 0);
    CleanReport report;
    report.removed_files = 4;
    report.skipped_files = 1;
    report.freed_bytes = 4096;
    const HistoryEntry done = record.finished(report, 9);
    EXPECT_EQ(done.result, RunResult::done);
    EXPECT_THAT(done.sections, ElementsAre("windows_core", "privacy"));
    EXPECT_EQ(done.removed_files, 4u);
    EXPECT_EQ(done.skipped_files, 1u);
    EXPECT_EQ(done.freed_bytes, 4096u);
    // The expected text goes through history_time as well, so the check does not depend on the
    // local time zone.
    EXPECT_EQ(done.started, history_time(0));
    EXPECT_EQ(done.ended, history_time(9));

    report.stopped = true;
    // One record can be asked for several entries: finishing it does not use it up, and the
    // outcome follows the report passed in.
    EXPECT_EQ(record.finished(report, 9).result, RunResult::stopped);
    const HistoryEntry failed = record.failed("disk gone", 9);
    EXPECT_EQ(failed.result, RunResult::failed);
    EXPECT_EQ(failed.reason, "disk gone");
}

TEST(LastAutomaticRun, IsTheNewestRunNotStartedByHand)
{
    EXPECT_FALSE(last_automatic_run({entry_numbered(1, RunTrigger::manual)}));
    // The newest run stands last. Run 3 was started by hand and is passed over, so run 2 is the
    // answer, and a low-space run counts as automatic.
    const auto last = last_automatic_run({entry_numbered(1, RunTrigger::schedule), entry_numbered(2, RunTrigger::low_space),
                                          entry_numbered(3, RunTrigger::manual)});
    ASSERT_TRUE(last);
    EXPECT_EQ(last->removed_files, 2u);
}

// One process holds the lock; a second is told at once, and the lock is free
// again when the first lets go.
TEST(RunLockTest, OneHolderAtATime)
{
    test::Sandbox sandbox;
    const fs::path lock_file = sandbox.path("state/auto.lock");
    {
        // The attempt owns the lock, so it is kept in a variable; a temporary would let go at the
        // end of its statement.
        platform::RunLock::Attempt first = platform::RunLock::try_take(lock_file);
        ASSERT_EQ(first.outcome, platform::RunLock::Outcome::taken) << first.error;
        EXPECT_TRUE(first.lock.held());
        // The second attempt comes from this same process, so the lock must keep out another
        // holder there too.
        EXPECT_EQ(platform::RunLock::try_take(lock_file).outcome, platform::RunLock::Outcome::busy);
        // Moving hands the hold over. The emptied object must not release it, which is why the
        // next attempt still finds the lock busy.
        const platform::RunLock moved = std::move(first.lock);
        EXPECT_EQ(platform::RunLock::try_take(lock_file).outcome, platform::RunLock::Outcome::busy);
    }
    EXPECT_EQ(platform::RunLock::try_take(lock_file).outcome, platform::RunLock::Outcome::taken);

    const fs::path target = sandbox.write_file("elsewhere.txt", "x");
    try {
        fs::create_symlink(target, sandbox.path("state/link.lock"));
    } catch (const fs::filesystem_error& error) {
        GTEST_SKIP() << "no symbolic link here: " << error.what();
    }
    const platform::RunLock::Attempt through_link = platform::RunLock::try_take(sandbox.path("state/link.lock"));
    // A link is a failure and not "busy", so a caller can tell a bad path from a run in progress.
    EXPECT_EQ(through_link.outcome, platform::RunLock::Outcome::failed);
    EXPECT_THAT(through_link.error, HasSubstr("link"));
}

}  // namespace
}  // namespace sovex

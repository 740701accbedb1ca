// The clean of a plan read from a file: every planned file counted once,
// removed or skipped for one reason, however the search went.
#include "engine/planned_list.hpp"
#include "engine_fixture.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>

namespace fs = std::filesystem;
using namespace sovex;
using namespace sovex::test;
using ::testing::Contains;
using ::testing::Not;

namespace {

class PlannedTest : public EngineTest {
protected:
    // Each path with the stamp the scan `scan` gave it, or `fallback` for one it did not count.
    static PlannedList list_of(const ScanReport& scan, const std::vector<fs::path>& paths,
                               platform::EntryStamp fallback = {1, 1, {}})
    {
        PlannedList list;
        for (const fs::path& path : paths) {
            platform::EntryStamp stamp = fallback;
            for (std::size_t index = 0; index < scan.files->size(); ++index) {
                if (scan.files->path(index) == path)
                    stamp = scan.files->file(index).stamp;
            }
            list.add(path, stamp);
        }
        list.finish();
        return list;
    }

    static std::uint64_t reasons(const CleanReport& report)
    {
        return report.in_use_files + report.changed_files + report.kept_recent_files + report.unreadable_files
            + report.gone_files + report.other_run_files + report.failed_files;
    }
};

TEST(PlannedListTest, FindsEachFileInItsFolderAndTellsRepeats)
{
    PlannedList list;
    const fs::path top = fs::absolute("plan-top");
    list.add(top / "b" / "x", {3, 30, {1, 7}, 5, 99});
    list.add(top / "a", {1, -10, {}, platform::EntryStamp::UNKNOWN_NS, 0});
    list.add(top / "b" / "w", {2, 20, {1, 6}});
    list.add(top / "b" / "x", {9, 90, {1, 9}});
    list.finish();

    ASSERT_EQ(list.size(), 4u);
    ASSERT_EQ(list.folder_count(), 2u);
    const std::uint32_t b = list.find_folder(PlannedList::folder_key(top / "b"));
    ASSERT_NE(b, PlannedList::NONE);
    EXPECT_EQ(list.end_file(b) - list.first_file(b), 3u);
    const std::size_t x = list.find_file(b, fs::path("x").native());
    ASSERT_NE(x, PlannedList::NONE);
    const PlannedList::File first = list.file(x);
    EXPECT_EQ(first.stamp.size, 3u);  // the earliest line of the name
    EXPECT_EQ(first.stamp.modified, 30);
    EXPECT_EQ(first.stamp.modified_ns, 5u);
    EXPECT_EQ(first.stamp.status_changed, 99);
    EXPECT_EQ(first.stamp.id, (platform::FileId {1, 7}));
    EXPECT_FALSE(list.repeats(x));
    EXPECT_TRUE(list.repeats(x + 1));
    EXPECT_EQ(list.find_file(b, fs::path("v").native()), PlannedList::NONE);
    const std::uint32_t a_folder = list.find_folder(PlannedList::folder_key(top));
    const PlannedList::File a = list.file(list.find_file(a_folder, fs::path("a").native()));
    EXPECT_EQ(a.stamp.modified, -10);
    EXPECT_EQ(a.stamp.modified_ns, platform::EntryStamp::UNKNOWN_NS);
    EXPECT_EQ(a.stamp.status_changed, 0);
    EXPECT_THROW(list.add("relative/x", {}), std::invalid_argument);
    EXPECT_THROW(list.add(top / ".." / "x", {}), std::invalid_argument);
}

// The file removed; the same file named again; a folder; a file the target
// leaves (a skip name); a name that is not in its folder.
TEST_F(PlannedTest, EveryPlannedFileCountsOnceByWhatHappened)
{
    const fs::path chosen = file("tmp/chosen.tmp", "123");
    const fs::path skipped_name = file("tmp/desktop.ini", "1");
    file("tmp/sub/inner.tmp", "1");
    const ScanReport scan = engine.scan({Section::windows_core}, options);
    logged.clear();

    const CleanReport report = engine.clean_planned(
        list_of(scan, {chosen, sandbox.path("tmp/sub"), chosen, skipped_name, sandbox.path("tmp/gone.tmp")}), {}, options);

    EXPECT_FALSE(fs::exists(chosen));
    EXPECT_TRUE(fs::exists(skipped_name));
    EXPECT_TRUE(fs::exists(sandbox.path("tmp/sub/inner.tmp")));
    EXPECT_EQ(report.removed_files, 1u);
    EXPECT_EQ(report.skipped_files, 3u);
    EXPECT_EQ(report.failed_files, 2u);
    EXPECT_EQ(report.gone_files, 1u);
    EXPECT_EQ(reasons(report), report.skipped_files);
    EXPECT_EQ(report.files_handled, 4u);
    EXPECT_THAT(logged, Contains("log_already_gone path=" + text(sandbox.path("tmp/gone.tmp"))));
    EXPECT_THAT(logged, Contains("log_not_target_file path=" + text(sandbox.path("tmp/sub"))));
    EXPECT_THAT(logged, Contains("log_not_target_file path=" + text(skipped_name)));
    EXPECT_THAT(logged, Not(Contains("log_already_gone path=" + text(chosen))));
}

// Below a folder the walk cannot read, a planned file is unreadable, not gone,
// with the reason the system gives for it.
TEST_F(PlannedTest, AFileBelowAnUnreadableFolderIsCountedUnreadable)
{
    const fs::path plain = file("tmp/plain.tmp", "1");
    const fs::path locked = file("tmp/locked/deep/x.tmp", "12");
    const ScanReport scan = engine.scan({Section::windows_core}, options);
    if (!deny_reading(sandbox.path("tmp/locked")))
        GTEST_SKIP() << "this system cannot make a folder unreadable for the test";
    logged.clear();

    const CleanReport report = engine.clean_planned(list_of(scan, {plain, locked}), {}, options);
    remove_made_links();

    EXPECT_FALSE(fs::exists(plain));
    EXPECT_TRUE(fs::exists(locked));
    EXPECT_EQ(report.removed_files, 1u);
    EXPECT_EQ(report.skipped_files, 1u);
    EXPECT_EQ(report.unreadable_files, 1u);
    EXPECT_EQ(report.gone_files, 0u);
    EXPECT_EQ(report.files_handled, 2u);
    EXPECT_THAT(logged, Contains(::testing::StartsWith("log_skipped path=" + text(locked) + " error=")));
    EXPECT_THAT(logged, Not(Contains("log_already_gone path=" + text(locked))));
}

// What a stop leaves unsearched is neither said gone nor counted; nothing
// found is removed either.
TEST_F(PlannedTest, AStopDuringTheSearchTellsNothingOfTheFilesNotSearched)
{
    const fs::path temp = file("tmp/a.tmp", "1");
    const fs::path dump = file("local/CrashDumps/app.dmp", "12");
    const ScanReport scan = engine.scan({Section::windows_core}, options);
    const PlannedList list = list_of(scan, {temp, dump, sandbox.path("tmp/gone.tmp")});

    // Before the search starts.
    engine.stop_request.request();
    logged.clear();
    CleanReport report = engine.clean_planned(list, {}, options);
    engine.stop_request.clear();
    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(report.files_handled, 0u);
    EXPECT_EQ(report.gone_files, 0u);
    EXPECT_THAT(logged, Not(Contains(::testing::StartsWith("log_already_gone"))));
    EXPECT_TRUE(fs::exists(temp));
    EXPECT_TRUE(fs::exists(dump));

    // Part way: the first target's walk meets a mount, and the stop comes as it says so.
    // Wine lists a Unix mount as a reparse point, which the walk passes over without a word.
    if (platform::is_wine() || !mount_scratch(sandbox.path("tmp/mounted")))
        GTEST_SKIP() << "this system does not let the test mount a file system the walk reports";
    logged.clear();
    engine.log_callback = [this](const std::string& line) {
        logged.push_back(line);
        if (line.starts_with("log_other_file_system"))
            engine.stop_request.request();
    };
    report = engine.clean_planned(list, {}, options);
    engine.stop_request.clear();
    remove_made_links();
    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(report.removed_files, 0u);
    EXPECT_EQ(report.skipped_files, 0u);
    EXPECT_EQ(report.files_handled, 0u);
    EXPECT_THAT(logged, Not(Contains(::testing::StartsWith("log_already_gone"))));
    EXPECT_TRUE(fs::exists(temp));
    EXPECT_TRUE(fs::exists(dump));
}

// A plan's files go as those of a reviewed scan do: only while still what
// was listed, within the run's filters, with their steps.
TEST_F(PlannedTest, FiltersStampsAndStepsHoldAsInAReviewedPlan)
{
    const fs::path plain = file("tmp/plain.tmp", "123");
    const fs::path kept = file("tmp/notes.keep", "1");
    const fs::path grown = file("tmp/grown.tmp", "1");
    const ScanReport scan = engine.scan({Section::windows_core}, options);
    std::ofstream(grown, std::ios::app) << "2";
    options.filters.keep = {"*.keep"};

    const CleanReport report = engine.clean_planned(list_of(scan, {plain, kept, grown}), {Section::recycle_bin}, options);

    EXPECT_FALSE(fs::exists(plain));
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_TRUE(fs::exists(grown));
    EXPECT_EQ(report.removed_files, 1u);
    EXPECT_EQ(report.freed_bytes, 3u);
    EXPECT_EQ(report.changed_files, 1u);
    EXPECT_EQ(report.files_handled, 2u);  // what the keep list keeps is not handled, as in every clean
    EXPECT_EQ(fake.recycle_calls.load(), 1);

    PlannedList outside;
    outside.add(sandbox.path("home/keep.txt"), {});
    outside.finish();
    EXPECT_THROW(engine.clean_planned(outside, {}, options), std::invalid_argument);
}

}  // namespace

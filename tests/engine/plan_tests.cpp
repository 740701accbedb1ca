// A scan's kept file list and the clean of a reviewed plan: exactly the
// chosen files, each only while it is still the file the scan saw.
#include "engine/scan_files.hpp"
#include "engine_fixture.hpp"

#include <gmock/gmock.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace sovex;
using namespace sovex::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class PlanTest : public EngineTest {
protected:
    // The index in the scan's list of the file at `relative` below the sandbox.
    static std::size_t index_of(const ScanFiles& files, const fs::path& path)
    {
        for (std::size_t index = 0; index < files.size(); ++index) {
            if (files.path(index) == path)
                return index;
        }
        ADD_FAILURE() << "not in the list: " << path;
        return SIZE_MAX;
    }

    // A plan choosing the files at `paths` of the scan `report`.
    static CleanPlan plan_of(const ScanReport& report, const std::vector<fs::path>& paths, SectionSet sections = {})
    {
        CleanPlan plan {report.files, std::vector<bool>(report.files->size(), false), sections, {}};
        for (const fs::path& path : paths) {
            const std::size_t index = index_of(*report.files, path);
            if (index != SIZE_MAX)
                plan.chosen[index] = true;
        }
        return plan;
    }
};

TEST_F(PlanTest, AScanKeepsEveryFileItCountedPerTarget)
{
    const fs::path a = file("tmp/a.tmp", "1234");
    const fs::path b = file("tmp/sub/b.tmp", "123456");
    file("tmp/desktop.ini", "skipped");
    const fs::path icon = file("local/Microsoft/Windows/Explorer/iconcache_1.db", "22");

    const ScanReport report = engine.scan({Section::privacy, Section::windows_core}, options);

    ASSERT_TRUE(report.files);
    const ScanFiles& files = *report.files;
    ASSERT_EQ(files.size(), report.total_files);
    ASSERT_EQ(files.targets().size(), report.breakdown.size());
    for (std::size_t t = 0; t < files.targets().size(); ++t) {
        const ScanFiles::Target& target = files.targets()[t];
        EXPECT_EQ(target.label, report.breakdown[t].label);
        EXPECT_EQ(target.end_file - target.first_file, report.breakdown[t].files) << target.label;
        for (std::size_t index = target.first_file; index < target.end_file; ++index)
            EXPECT_EQ(files.file(index).target, t);
    }
    EXPECT_EQ(files.targets().front().section, Section::windows_core);
    EXPECT_EQ(files.targets().back().section, Section::privacy);

    for (const auto& [path, size] : {std::pair {a, 4u}, std::pair {b, 6u}, std::pair {icon, 2u}}) {
        const ScanFiles::File found = files.file(index_of(files, path));
        EXPECT_EQ(found.stamp.size, size);
        EXPECT_EQ(fs::path(found.name), path.filename());
        EXPECT_EQ(files.folders().path(found.folder), path.parent_path());
        EXPECT_NE(found.stamp.id, platform::FileId {});
        EXPECT_GT(found.stamp.modified, 0);
    }
    EXPECT_NE(files.file(index_of(files, a)).stamp.id, files.file(index_of(files, b)).stamp.id);
    EXPECT_GT(files.memory_bytes(), 0u);
}

// A folder whose listing fails part way is taken back: its files leave the list too.
TEST(ScanFilesTest, DropFolderTakesBackTheLastFolderOnly)
{
    ScanFiles files;
    files.begin_target("one", Section::windows_core, "/x");
    const auto name = [](const char* text) { return platform::path_from_utf8(text).native(); };
    files.add(0, name("a"), {1, 10, {1, 1}});
    files.add(1, name("b"), {2, 20, {1, 2}});
    files.add(1, name("c"), {3, 30, {1, 3}});
    files.drop_folder(1);
    EXPECT_EQ(files.size(), 1u);
    EXPECT_EQ(files.targets()[0].end_file, 1u);
    files.drop_folder(5);  // not the last folder: nothing
    EXPECT_EQ(files.size(), 1u);
    files.begin_target("two", Section::privacy, "/y");
    files.add(2, name("d"), {4, 40, {1, 4}});
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(files.file(0).name, name("a"));
    EXPECT_EQ(files.file(1).name, name("d"));
    EXPECT_EQ(files.file(1).target, 1u);
    EXPECT_EQ(files.file(1).stamp.size, 4u);
    EXPECT_EQ(files.file(1).stamp.id, (platform::FileId {1, 4}));
}

TEST_F(PlanTest, APlanRemovesOnlyItsChosenFiles)
{
    const fs::path chosen = file("tmp/chosen.tmp", "123");
    const fs::path left = file("tmp/left.tmp", "1");
    const fs::path dump = file("local/CrashDumps/app.dmp", "12");
    const ScanReport scan = engine.scan({Section::windows_core}, options);
    logged.clear();

    std::vector<ProgressCall> calls;
    const CleanReport report = engine.clean_plan(
        plan_of(scan, {chosen, dump}), options,
        [&](std::uint64_t current, std::uint64_t total, const std::string& status, const std::string& detail) {
            calls.push_back({current, total, status, detail});
        });

    EXPECT_FALSE(fs::exists(chosen));
    EXPECT_FALSE(fs::exists(dump));
    EXPECT_TRUE(fs::exists(left));
    EXPECT_EQ(report.removed_files, 2u);
    EXPECT_EQ(report.skipped_files, 0u);
    EXPECT_EQ(report.changed_files, 0u);
    EXPECT_EQ(report.freed_bytes, 5u);
    EXPECT_THAT(report.breakdown, ElementsAre(std::pair<std::string, std::uint64_t>("target_user_temp", 3),
                                              std::pair<std::string, std::uint64_t>("target_crash_dumps", 2)));
    EXPECT_THAT(report.sections, IsEmpty());
    EXPECT_THAT(logged_keys(), ElementsAre("log_cleanup_started", "log_cleanup_phase1", "log_removed", "log_removed"));
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], (ProgressCall {1, 2, "progress_cleaning_file current=1 total=2",
                                       "target_user_temp -> " + text(chosen)}));
    EXPECT_EQ(calls[2], (ProgressCall {2, 2, "Pulizia completata", "Operazione conclusa"}));
    EXPECT_TRUE(std::holds_alternative<CleanReport>(engine.last_report));

    CleanPlan mismatched = plan_of(scan, {});
    mismatched.chosen.pop_back();
    EXPECT_THROW(engine.clean_plan(mismatched, options), std::invalid_argument);
}

// How a file can stop being the one the scan saw, between the scan and the clean.
struct Change {
    const char* name;
    void (*apply)(const fs::path& file);
};

void PrintTo(const Change& change, std::ostream* out)
{
    *out << change.name;
}

void replace_file(const fs::path& file)
{
    // Made beside it first, then renamed over it: surely another entry, same size and content.
    const fs::path fresh = file.parent_path() / "fresh";
    std::ofstream(fresh, std::ios::binary) << "123";
    fs::rename(fresh, file);
}
void grow_file(const fs::path& file) { std::ofstream(file, std::ios::binary | std::ios::app) << "4"; }
void touch_file(const fs::path& file)
{
    ASSERT_TRUE(set_last_write(file, std::chrono::system_clock::now() + std::chrono::hours(5)));
}

// Every file of the table is last written at this time before the scan: a
// whole second and a fifth, so a change within that second is told apart.
const std::chrono::system_clock::time_point SCANNED_WRITE
    = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now() - std::chrono::hours(10))
    + std::chrono::milliseconds(200);

void rewrite_in_its_second(const fs::path& file)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "abc";
    ASSERT_TRUE(set_last_write(file, SCANNED_WRITE + std::chrono::milliseconds(300)));
}
// Deleted and made again with the same size and last write, where the system
// may hand it the freed inode: only its status change tells.
void make_again_alike(const fs::path& file)
{
    fs::remove(file);
    std::ofstream(file, std::ios::binary) << "abc";
    ASSERT_TRUE(set_last_write(file, SCANNED_WRITE));
}

class ChangeTest : public PlanTest, public ::testing::WithParamInterface<Change> {};

TEST_P(ChangeTest, AFileChangedSinceTheScanStaysAndIsCounted)
{
    const fs::path changed = file("tmp/changed.tmp", "123");
    const fs::path same = file("tmp/same.tmp", "123");
    ASSERT_TRUE(set_last_write(changed, SCANNED_WRITE));
    ASSERT_TRUE(set_last_write(same, SCANNED_WRITE));
    const ScanReport scan = engine.scan({Section::windows_core}, options);
    GetParam().apply(changed);
    logged.clear();

    const CleanReport report = engine.clean_plan(plan_of(scan, {changed, same}), options);

    EXPECT_TRUE(fs::exists(changed));
    EXPECT_FALSE(fs::exists(same));
    EXPECT_EQ(report.removed_files, 1u);
    EXPECT_EQ(report.changed_files, 1u);
    EXPECT_EQ(report.skipped_files, 1u);
    EXPECT_EQ(report.files_handled, 2u);
    EXPECT_THAT(logged, ::testing::Contains("log_changed_since_scan path=" + text(changed)));
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangeTest,
                         ::testing::Values(Change {"replaced", replace_file}, Change {"grown", grow_file},
                                           Change {"touched", touch_file},
                                           Change {"rewritten_in_its_second", rewrite_in_its_second},
                                           Change {"made_again_alike", make_again_alike}),
                         [](const auto& row) { return std::string(row.param.name); });

struct StepCase {
    const char* name;
    SectionSet sections;
    int recycle_calls;
    std::size_t commands;
};

void PrintTo(const StepCase& step, std::ostream* out)
{
    *out << step.name;
}

class PlanStepTest : public PlanTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(PlanStepTest, ExtraStepsRunOnlyForTheirSectionsInThePlan)
{
    file("tmp/a.tmp");
    const ScanReport scan = engine.scan({Section::windows_core, Section::recycle_bin, Section::dns_cache}, options);
    const CleanReport report = engine.clean_plan(plan_of(scan, {sandbox.path("tmp/a.tmp")}, GetParam().sections), options);
    EXPECT_EQ(report.removed_files, 1u);
    EXPECT_EQ(fake.recycle_calls.load(), GetParam().recycle_calls);
    EXPECT_EQ(fake.commands().size(), GetParam().commands);
}

INSTANTIATE_TEST_SUITE_P(Steps, PlanStepTest,
                         ::testing::Values(StepCase {"none", {}, 0, 0},
                                           StepCase {"recycle_bin", {Section::recycle_bin}, 1, 0},
                                           StepCase {"dns_and_clipboard", {Section::dns_cache, Section::clipboard}, 0, 2}),
                         [](const auto& row) { return std::string(row.param.name); });

// What a clean leaves alone applies to a plan as well, as it stands when the clean starts.
TEST_F(PlanTest, TheRunFiltersStillApplyAtTheClean)
{
    const fs::path chrome = file("local/Google/Chrome/User Data/Default/Cache/x", "12");
    const fs::path kept_name = file("tmp/notes.keep", "1");
    const fs::path kept_folder = file("tmp/work/a.tmp", "1");
    const fs::path plain = file("tmp/a.tmp", "1");
    const ScanReport scan = engine.scan({Section::browser_data, Section::windows_core}, options);

    fake.running = {platform::Browser::chrome};
    const std::string kept_entry = platform::path_to_utf8(sandbox.path("tmp/work"));
    options.filters.keep = {"*.keep", kept_entry};
    const CleanReport report = engine.clean_plan(plan_of(scan, {chrome, kept_name, kept_folder, plain}), options);

    EXPECT_TRUE(fs::exists(chrome));
    EXPECT_TRUE(fs::exists(kept_name));
    EXPECT_TRUE(fs::exists(kept_folder));
    EXPECT_FALSE(fs::exists(plain));
    EXPECT_EQ(report.removed_files, 1u);
    EXPECT_EQ(report.skipped_files, 0u);
    EXPECT_THAT(report.browsers_left_out, ElementsAre("Chrome"));
    EXPECT_THAT(logged, ::testing::Contains("log_kept_folder path=" + kept_entry));  // as the user wrote it
}

TEST_F(PlanTest, AStopEndsThePlanAfterTheCurrentFile)
{
    std::vector<fs::path> all;
    for (int i = 0; i < 6; ++i)
        all.push_back(file("tmp/f" + std::to_string(i), "1"));
    const ScanReport scan = engine.scan({Section::windows_core}, options);
    const CleanReport report = engine.clean_plan(
        plan_of(scan, all, {Section::recycle_bin}), options,
        [&](std::uint64_t current, std::uint64_t, const std::string&, const std::string&) {
            if (current == 2)
                engine.stop_request.request();
        });
    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(report.removed_files, 2u);
    EXPECT_EQ(fake.recycle_calls.load(), 0);
    EXPECT_EQ(logged.back(), "log_stopped");
}

// A folder moved away between the scan and the clean: its files are still
// somewhere, so none of them is called removed by someone else.
TEST_F(PlanTest, FilesOfAFolderMovedAwayAreLeftAndNotCalledRemoved)
{
    const fs::path a = file("tmp/sub/a.tmp");
    const fs::path b = file("tmp/sub/b.tmp");
    const fs::path other = file("tmp/other.tmp");
    const ScanReport scan = engine.scan({Section::windows_core}, options);
    fs::rename(sandbox.path("tmp/sub"), sandbox.path("tmp/moved"));
    logged.clear();

    const CleanReport report = engine.clean_plan(plan_of(scan, {a, b, other}), options);

    EXPECT_TRUE(fs::exists(sandbox.path("tmp/moved/a.tmp")));
    EXPECT_TRUE(fs::exists(sandbox.path("tmp/moved/b.tmp")));
    EXPECT_EQ(report.removed_files, 1u);
    EXPECT_EQ(report.skipped_files, 2u);
    EXPECT_EQ(report.gone_files, 2u);
    EXPECT_EQ(report.files_handled, 3u);
    EXPECT_THAT(logged, ::testing::Contains("log_folder_gone path=" + text(a)));
    EXPECT_THAT(logged, ::testing::Contains("log_folder_gone path=" + text(b)));
    for (const std::string& line : logged)
        EXPECT_FALSE(line.starts_with("log_already_gone")) << line;
}

TEST_F(PlanTest, ALinkIsTheLinkItselfAndWhatItLeadsToStays)
{
    file("outside/kept.txt", "12345");
    if (!make_link(sandbox.path("tmp/link.txt"), sandbox.path("outside/kept.txt"), false))
        GTEST_SKIP() << "this system cannot make a link to a file for the test";
    const ScanReport scan = engine.scan({Section::windows_core}, options);
    ASSERT_EQ(scan.files->size(), 1u);
    const CleanReport report = engine.clean_plan(plan_of(scan, {sandbox.path("tmp/link.txt")}), options);
    EXPECT_EQ(read_file(sandbox.path("outside/kept.txt")), "12345");
    if (platform::is_wine()) {
        // Wine opens a Unix link to a file as the file itself: no handle can delete just the link.
        EXPECT_EQ(report.skipped_files, 1u);
        return;
    }
    EXPECT_EQ(report.removed_files, 1u);
    EXPECT_NE(report.freed_bytes, 5u);  // the link's own entry went, not the file's 5 bytes (freed_posix.cpp)
    EXPECT_FALSE(fs::exists(fs::symlink_status(sandbox.path("tmp/link.txt"))));
}

}  // namespace

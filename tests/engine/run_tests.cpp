// Scan and clean runs: reports, message order, progress calls and failures.
#include "engine_fixture.hpp"

#include <gmock/gmock.h>

#include <memory>

namespace fs = std::filesystem;
using namespace sovex;
using namespace sovex::test;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// Adds a recorder of progress calls to the engine fixture. Tests that must act in the middle of a
// run, to stop it or to change the disk, pass their own callback in its place.
class RunTest : public EngineTest {
protected:
    std::vector<ProgressCall> calls;
    // Holds a pointer to the fixture and writes into its list, so it may be used only while the
    // test object lives.
    ProgressCallback record = [this](std::uint64_t current, std::uint64_t total, const std::string& status,
                                     const std::string& detail) { calls.push_back({current, total, status, detail}); };
};

TEST_F(RunTest, ScanCountsEachTargetAndChangesNothing)
{
    file("tmp/a.tmp", "1234");
    file("tmp/sub/b.tmp", "123456");
    // Left out of the count: the temp row below has 2 files and 10 bytes, from a.tmp with 4 and
    // b.tmp with 6.
    file("tmp/desktop.ini", "skipped");
    file("local/CrashDumps/app.dmp", "12");
    file("local/Microsoft/Windows/Explorer/thumbcache_1.db", "1");
    file("local/Microsoft/Windows/Explorer/iconcache_1.db", "22");
    fake.disk_free = 4242;

    // Privacy is named twice and ahead of its place. The report must name each section once, in
    // the fixed order, and have no second set of rows for the repeat.
    const ScanReport report = engine.scan({Section::privacy, Section::windows_core, Section::privacy}, options);

    EXPECT_EQ(report.total_files, 5u);
    EXPECT_EQ(report.total_size, 4u + 6 + 2 + 1 + 2);
    // One row per target, the two of privacy last.
    const std::size_t targets = engine.get_cleanup_targets_for_sections({Section::windows_core, Section::privacy}).size();
    ASSERT_EQ(report.breakdown.size(), targets);
    EXPECT_EQ(report.breakdown[0], (ScanBreakdownEntry {"target_user_temp", 2, 10}));
    // A target where nothing was found keeps its row with zeros, so the rows can be matched to the
    // targets by position.
    EXPECT_EQ(report.breakdown[1], (ScanBreakdownEntry {"target_percent_temp", 0, 0}));
    EXPECT_EQ(report.breakdown[2], (ScanBreakdownEntry {"target_thumbnails", 1, 1}));
    EXPECT_EQ(report.breakdown[3], (ScanBreakdownEntry {"target_crash_dumps", 1, 2}));
    // Counted from the end, so that targets added to the first section do not move it. The last
    // row belongs to the run history, as the final log line shows.
    EXPECT_EQ(report.breakdown[targets - 2], (ScanBreakdownEntry {"Icon cache", 1, 2}));
    EXPECT_THAT(report.sections, ElementsAre("Pulizia Windows", "Tracce privacy"));
    EXPECT_FALSE(report.admin);
    EXPECT_EQ(report.free_space, 4242u);
    ASSERT_TRUE(std::holds_alternative<ScanReport>(engine.last_report));
    EXPECT_EQ(std::get<ScanReport>(engine.last_report).total_files, 5u);

    EXPECT_TRUE(fs::exists(sandbox.path("tmp/a.tmp")));
    EXPECT_TRUE(fake.commands().empty());
    // One opening message and one for each target, whether or not the target held files.
    ASSERT_EQ(logged.size(), targets + 1);
    EXPECT_EQ(logged[0], "log_scan_started");
    EXPECT_EQ(logged[1], "log_scan_target label=target_user_temp");
    EXPECT_EQ(logged.back(), "log_scan_target label=Run history");
}

TEST_F(RunTest, AllSectionsScanEveryTargetAndNameAllSeven)
{
    fake.admin = true;
    const ScanReport report = engine.scan(ALL_SECTIONS, options);
    // The names follow the engine's fixed section order, which is also the order of rows and of
    // extra steps.
    EXPECT_THAT(report.sections, ElementsAre("Pulizia Windows", "Pulizia browser", "Pulizia applicazioni",
                                             "Tracce privacy", "Cestino", "Cache DNS", "Clipboard"));
    // No browser profile here: the fixed targets only.
    EXPECT_EQ(report.breakdown.size(), engine.get_cleanup_targets_for_sections(ALL_SECTIONS).size());
    EXPECT_EQ(report.breakdown.back().label, "Java cache");
    EXPECT_TRUE(report.admin);
}

// Nothing chosen is nothing done, for either run: above all, a clean of no
// section must not empty the Recycle Bin or run a command.
TEST_F(RunTest, NoSectionsRunNoTargetAndNoExtraStep)
{
    // With admin rights granted, a lack of rights cannot be the reason that nothing runs.
    fake.admin = true;
    file("tmp/a.tmp");

    const ScanReport scan = engine.scan({}, options);
    EXPECT_THAT(scan.breakdown, IsEmpty());
    EXPECT_THAT(scan.sections, IsEmpty());
    EXPECT_EQ(scan.total_files, 0u);

    const CleanReport clean = engine.clean(std::vector<Section> {}, options, record);
    EXPECT_EQ(clean.removed_files, 0u);
    EXPECT_EQ(clean.skipped_files, 0u);
    EXPECT_THAT(clean.sections, IsEmpty());
    EXPECT_EQ(fake.recycle_calls.load(), 0);
    EXPECT_THAT(fake.commands(), IsEmpty());
    EXPECT_TRUE(fs::exists(sandbox.path("tmp/a.tmp")));
    // The total is 1 although there was no work, so a caller that divides by it to show a share
    // does not divide by zero. The one call is the closing one.
    EXPECT_THAT(calls, ElementsAre(ProgressCall {1, 1, "Pulizia completata", "Operazione conclusa"}));
    // Nothing chosen, so no temporary files are said to come first.
    EXPECT_THAT(logged, ElementsAre("log_scan_begun", "log_cleanup_started"));
}

TEST_F(RunTest, CleanRemovesEveryCandidateAndReportsPerLabel)
{
    // The two cache files lie in different profiles but share a label, so the clean adds them up:
    // 2 + 4 = 6 bytes in one row. With 3 for the history and 1 for the temp file, 10 bytes are
    // freed.
    file("local/Google/Chrome/User Data/Default/Cache/x", "12");
    file("local/Google/Chrome/User Data/Profile 1/Cache/y", "1234");
    file("local/Google/Chrome/User Data/Default/History", "123");
    file("tmp/a.tmp", "1");
    fake.disk_free = 99;

    const CleanReport report = engine.clean({Section::browser_data, Section::windows_core}, options, record);

    EXPECT_EQ(report.removed_files, 4u);
    EXPECT_EQ(report.skipped_files, 0u);
    EXPECT_EQ(report.freed_bytes, 10u);
    // Rows follow the fixed section order, not the order in the call, and a label that freed
    // nothing has no row. A scan differs here: it lists each target, empty ones too.
    EXPECT_THAT(report.breakdown,
                ElementsAre(std::pair<std::string, std::uint64_t>("target_user_temp", 1),
                            std::pair<std::string, std::uint64_t>("Chrome Cache", 6),
                            std::pair<std::string, std::uint64_t>("Chrome History", 3)));
    EXPECT_EQ(report.free_space, 99u);
    EXPECT_FALSE(fs::exists(sandbox.path("tmp/a.tmp")));
    EXPECT_FALSE(fs::exists(sandbox.path("local/Google/Chrome/User Data/Default/History")));
    EXPECT_TRUE(fs::exists(sandbox.path("local/Google/Chrome/User Data/Default/Cache")));  // folders stay
    EXPECT_TRUE(std::holds_alternative<CleanReport>(engine.last_report));

    EXPECT_THAT(logged_keys(), ElementsAre("log_cleanup_started", "log_cleanup_phase1", "log_removed", "log_removed",
                                           "log_removed", "log_removed"));
    EXPECT_EQ(logged[2], "log_removed path=" + text(sandbox.path("tmp/a.tmp")));
    // Four calls for the files and a closing one that repeats the total.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0], (ProgressCall {1, 4, "progress_cleaning_file current=1 total=4",
                                       "target_user_temp -> " + text(sandbox.path("tmp/a.tmp"))}));
    EXPECT_EQ(calls[4], (ProgressCall {4, 4, "Pulizia completata", "Operazione conclusa"}));
}

// Progress calls for a selection of extra steps and a number of files.
struct ProgressCase {
    const char* name;
    SectionSet sections;
    int files;
    std::vector<ProgressCall> expected;  // file steps are checked apart
    friend void PrintTo(const ProgressCase& row, std::ostream* out) { *out << row.name; }
};

// The total is files plus extra steps: ten files and three steps give 13, so the steps are 11, 12
// and 13 and the closing call repeats 13. The temp section is no step of its own; it only brings
// the files. That row names the clipboard first and still expects it last.
const ProgressCase PROGRESS_CASES[] = {
    {"OnlyRecycleBin", {Section::recycle_bin}, 0,
     {{1, 1, "progress_recycle", "Cestino"}, {1, 1, "Pulizia completata", "Operazione conclusa"}}},
    {"NothingAtAll", {}, 0, {{1, 1, "Pulizia completata", "Operazione conclusa"}}},
    {"TenFilesAndThreeSteps", {Section::windows_core, Section::clipboard, Section::dns_cache, Section::recycle_bin}, 10,
     {{11, 13, "progress_recycle", "Cestino"},
      {12, 13, "Svuotamento cache DNS", "fake-dns-flush"},
      {13, 13, "Svuotamento clipboard", "Clipboard"},
      {13, 13, "Pulizia completata", "Operazione conclusa"}}},
    {"DnsOnly", {Section::dns_cache}, 0,
     {{1, 1, "Svuotamento cache DNS", "fake-dns-flush"}, {1, 1, "Pulizia completata", "Operazione conclusa"}}},
};

class ProgressTest : public RunTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressTest, CallsCountFilesThenStepsThenRepeatTheTotal)
{
    const ProgressCase& row = GetParam();
    for (int i = 1; i <= row.files; ++i)
        file("tmp/f" + std::to_string(i));
    const CleanReport report = engine.clean(row.sections, options, record);

    // Must hold before the loop and the slice below, which index by the number of files.
    ASSERT_EQ(calls.size(), row.files + row.expected.size());
    for (int i = 0; i < row.files; ++i) {
        EXPECT_EQ(calls[i].current, std::uint64_t(i + 1));
        // Two totals differ on purpose here: the number passed to the callback includes the extra
        // steps, 13 in the row with ten files, while the status text counts files only and says
        // 10.
        EXPECT_EQ(calls[i].total, row.expected.back().total);
        EXPECT_EQ(calls[i].status, "progress_cleaning_file current=" + std::to_string(i + 1)
                                       + " total=" + std::to_string(row.files));
    }
    // What remains after the file calls must match exactly, so an additional, missing or reordered
    // step call fails.
    EXPECT_EQ(std::vector<ProgressCall>(calls.begin() + row.files, calls.end()), row.expected);
    EXPECT_EQ(report.removed_files, std::uint64_t(row.files));
    EXPECT_EQ(report.skipped_files, 0u);
}

INSTANTIATE_TEST_SUITE_P(Selections, ProgressTest, ::testing::ValuesIn(PROGRESS_CASES),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(RunTest, ExtraStepsRunInFixedOrderWithTheirMessages)
{
    // The sections are listed in reverse of the order expected. The empty callback also shows that
    // a clean runs without anyone listening for progress.
    const CleanReport report = engine.clean({Section::clipboard, Section::dns_cache, Section::recycle_bin}, options, {});
    // No temporary files chosen: no phase of them is named.
    EXPECT_THAT(logged, ElementsAre("log_cleanup_started", "log_recycle_ok", "Cache DNS svuotata.", "Clipboard svuotata."));
    // The Recycle Bin is emptied by a platform call and not by a command, so only two of the three
    // steps appear here.
    EXPECT_THAT(fake.commands(), ElementsAre("fake-dns-flush", "fake-clipboard-clear"));
    EXPECT_EQ(report.skipped_files, 0u);
    // Extra steps free no counted bytes and add no row.
    EXPECT_TRUE(report.breakdown.empty());
}

// How each extra step fails, and what it does to the report and the log.
struct StepFailure {
    const char* name;
    void (*arrange)(FakePlatform&);
    // The expected number of failed steps, despite its name: the count of skipped files stays zero
    // in each row.
    std::uint64_t skipped;
    const char* message;
    friend void PrintTo(const StepFailure& row, std::ostream* out) { *out << row.name; }
};

// A Recycle Bin that refuses is logged but not counted as a failed step, while one that cannot be
// called counts as 1. For a command, a nonzero exit status, an exception and an empty command line
// each count as 1, with the cause in the message.
const StepFailure STEP_FAILURES[] = {
    {"RecycleBinRefuses", [](FakePlatform& fake) { fake.recycle = FakePlatform::Outcome::refuse; }, 0,
     "log_recycle_fail"},
    {"RecycleBinCannotBeCalled", [](FakePlatform& fake) { fake.recycle = FakePlatform::Outcome::fail; }, 1,
     "log_recycle_error error=shell32 missing"},
    {"DnsCommandFails", [](FakePlatform& fake) { fake.exit_status["fake-dns-flush"] = 3; }, 1,
     "Errore cache DNS: step_exit_status command=fake-dns-flush status=3"},
    {"DnsInterpreterCannotRun", [](FakePlatform& fake) { fake.throws["fake-dns-flush"] = "no interpreter"; }, 1,
     "Errore cache DNS: no interpreter"},
    {"NoDnsTool", [](FakePlatform& fake) { fake.dns_command.clear(); }, 1,
     "Errore cache DNS: step_no_program"},
    {"ClipboardCommandFails", [](FakePlatform& fake) { fake.exit_status["fake-clipboard-clear"] = 1; }, 1,
     "Errore clipboard: step_exit_status command=fake-clipboard-clear status=1"},
    {"NoClipboardTool", [](FakePlatform& fake) { fake.clipboard_command.clear(); }, 1,
     "Errore clipboard: step_no_program"},
};

class StepFailureTest : public RunTest, public ::testing::WithParamInterface<StepFailure> {};

TEST_P(StepFailureTest, CountsAndLogsAndTheRunGoesOn)
{
    // Changes the fake before the clean starts; the other steps keep their working defaults, so
    // just one of the three goes wrong.
    GetParam().arrange(fake);
    file("tmp/a.tmp");
    const CleanReport report = engine.clean(
        {Section::windows_core, Section::recycle_bin, Section::dns_cache, Section::clipboard}, options, record);
    // A step is not a file: its failure counts apart from the files.
    EXPECT_EQ(report.failed_steps, GetParam().skipped);
    EXPECT_EQ(report.skipped_files, 0u);
    EXPECT_EQ(report.removed_files, 1u);
    // Exactly once: a failure must not be reported a second time by the code around the step.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), GetParam().message), 1) << ::testing::PrintToString(logged);
    // Two opening messages, one removed file and one message from each of the three steps. A
    // failed step that ended the run would leave fewer.
    EXPECT_EQ(logged.size(), 2u + 1 + 3);
    // One file and three steps make 4, so a failed step still takes its place in the count.
    EXPECT_EQ(calls.back(), (ProgressCall {4, 4, "Pulizia completata", "Operazione conclusa"}));
}

INSTANTIATE_TEST_SUITE_P(Steps, StepFailureTest, ::testing::ValuesIn(STEP_FAILURES),
                         [](const auto& row) { return std::string(row.param.name); });

// The files are gone whatever the drive says afterwards: the report stays
// whole, its free space unknown.
TEST_F(RunTest, FreeSpaceThatCannotBeReadLeavesTheReportWholeAndTheFigureUnknown)
{
    file("tmp/a.tmp");
    fake.disk_fails = true;
    const CleanReport report = engine.clean({Section::windows_core, Section::recycle_bin}, options, record);
    EXPECT_FALSE(fs::exists(sandbox.path("tmp/a.tmp")));
    EXPECT_EQ(report.removed_files, 1u);
    EXPECT_EQ(report.freed_bytes, 5u);
    // Unknown is an empty value and not zero, which would read as a full drive.
    EXPECT_FALSE(report.free_space.has_value());
    EXPECT_EQ(fake.recycle_calls.load(), 1);
    EXPECT_EQ(calls.back(), (ProgressCall {2, 2, "Pulizia completata", "Operazione conclusa"}));
    EXPECT_TRUE(std::holds_alternative<CleanReport>(engine.last_report));
    // A scan treats the unreadable figure the same way and does not throw.
    EXPECT_FALSE(engine.scan({Section::privacy}, options).free_space.has_value());
}

TEST_F(RunTest, AFileGoneBeforeItsTurnIsSkippedAsGone)
{
    file("tmp/1-first", "1");
    file("tmp/2-second", "22");
    // Whichever file comes second goes away while the first is removed.
    std::string vanished;
    // The test does not rely on the listing order: the path in the first call tells which file is
    // being handled, and the other one is deleted. If 1-first is current, 2-second vanishes and 1
    // byte is freed; the other way round it is 2 bytes.
    const CleanReport report = engine.clean({Section::windows_core}, options, [&](std::uint64_t current, std::uint64_t,
                                                                         const std::string&,
                                                                         const std::string& detail) {
        if (current == 1) {
            vanished = text(sandbox.path(detail.ends_with("1-first") ? "tmp/2-second" : "tmp/1-first"));
            fs::remove(platform::path_from_utf8(vanished));
        }
    });
    EXPECT_EQ(report.removed_files, 1u);
    // A file already gone counts as skipped and as gone, so the two counts overlap and must not be
    // added. Handled is removed plus skipped: 1 + 1 = 2.
    EXPECT_EQ(report.skipped_files, 1u);
    EXPECT_EQ(report.gone_files, 1u);
    EXPECT_EQ(report.files_handled, 2u);
    EXPECT_EQ(report.freed_bytes, vanished.ends_with("1-first") ? 2u : 1u);
    ASSERT_EQ(logged.size(), 4u);
    EXPECT_EQ(logged[3], "log_already_gone path=" + vanished);
    // Nothing was left where it was: a file gone is not listed as left.
    EXPECT_TRUE(report.left_files.empty());
}

TEST_F(RunTest, AStopEndsTheCleanAfterTheCurrentFileWithAPartialReport)
{
    for (int i = 0; i < 10; ++i)
        file("tmp/f" + std::to_string(i), "123");
    // The two extra steps are chosen so that the checks below can show that a stop among the files
    // keeps them from running too.
    const SectionSet sections {Section::windows_core, Section::recycle_bin, Section::dns_cache};
    const CleanReport report = engine.clean(sections, options, [&](std::uint64_t current, std::uint64_t, const std::string&,
                                                          const std::string&) {
        calls.push_back({current, 0, {}, {}});
        // The file of the third call is still finished, so three files of 3 bytes are removed and
        // seven remain.
        if (current == 3)
            engine.stop_request.request();
    });
    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(report.removed_files, 3u);
    EXPECT_EQ(report.freed_bytes, 9u);
    EXPECT_EQ(calls.size(), 3u);  // no extra step and no final call
    EXPECT_EQ(fake.recycle_calls.load(), 0);
    EXPECT_TRUE(fake.commands().empty());
    std::size_t left = 0;
    // Counts what is on disk instead of looking for names, since the order of removal is not part
    // of the rule.
    for (const auto& entry : fs::directory_iterator(sandbox.path("tmp")))
        left += entry.is_regular_file();
    EXPECT_EQ(left, 7u);
    EXPECT_EQ(logged.back(), "log_stopped");
    // The partial report is stored like a whole one.
    EXPECT_TRUE(std::holds_alternative<CleanReport>(engine.last_report));

    // A stop before the run deletes nothing at all.
    logged.clear();
    // The request from the first run is still set: a run does not clear it, neither at its start
    // nor at its end. Whoever starts the next run must clear it first, or that run stops at once,
    // a scan included.
    const CleanReport none = engine.clean({Section::windows_core}, options);
    EXPECT_TRUE(none.stopped);
    EXPECT_EQ(none.removed_files, 0u);
    const ScanReport scan = engine.scan({Section::windows_core}, options);
    EXPECT_TRUE(scan.stopped);
    engine.stop_request.clear();
    EXPECT_EQ(engine.scan({Section::windows_core}, options).total_files, 7u);
}

// A stop that arrives during an extra step lets that step finish and runs
// none after it; a stop after the last step changes nothing.
TEST_F(RunTest, AStopDuringAnExtraStepSkipsTheStepsAfterIt)
{
    file("tmp/f", "123");
    const SectionSet sections {Section::windows_core, Section::recycle_bin, Section::dns_cache, Section::clipboard};
    // Builds a callback that asks for a stop at the given call. The step is captured by value
    // because it is a parameter, already gone when the returned callback runs.
    const auto stop_at = [&](std::uint64_t step) {
        return [&, step](std::uint64_t current, std::uint64_t, const std::string&, const std::string&) {
            if (current == step)
                engine.stop_request.request();
        };
    };
    const CleanReport stopped = engine.clean(sections, options, stop_at(2));  // step 2 is the Recycle Bin's
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.removed_files, 1u);
    EXPECT_EQ(fake.recycle_calls.load(), 1);
    EXPECT_TRUE(fake.commands().empty());
    EXPECT_EQ(logged.back(), "log_stopped");

    // Without this the second clean would stop before its first file.
    engine.stop_request.clear();
    // Replaces the file the first run removed, so the numbering is again 1 for the file and 2 to 4
    // for the steps. With no file the last step would be 3 and the stop would not be requested at
    // all.
    file("tmp/g", "1");
    const CleanReport whole = engine.clean(sections, options, stop_at(4));  // the clipboard's, the last one
    EXPECT_FALSE(whole.stopped);
    // Both commands come from the second run, as the first had run none.
    EXPECT_EQ(fake.commands().size(), 2u);
    engine.stop_request.clear();
}

// Big folders have their sizes read ahead, several at once: every file is
// still counted once with its own size, and so are those of a small folder.
TEST_F(RunTest, AFolderOfThousandsOfFilesIsMeasuredExactly)
{
    std::uint64_t bytes = 0;
    for (int i = 0; i < 3000; ++i) {
        // Sizes go from 0 to 96 and repeat, so empty files are among them and a size credited to
        // the wrong file or read twice is likely to change the sum.
        file("tmp/big/f" + std::to_string(i), std::string(std::size_t(i % 97), 'x'));
        bytes += std::uint64_t(i % 97);
    }
    file("tmp/small/a", "123");
    const ScanReport report = engine.scan({Section::windows_core}, options);
    // The files of both folders below the temp folder belong to one row: 3000 + 1 files, and 3
    // bytes more than the sum of the big folder.
    EXPECT_EQ(report.breakdown[0], (ScanBreakdownEntry {"target_user_temp", 3001, bytes + 3}));
}

TEST_F(RunTest, SameLabelTwiceScansTwoTriplesAndCleansUnderOneKey)
{
    file("local/Google/Chrome/User Data/Default/Cache/a", "1");
    file("local/Google/Chrome/User Data/Profile 2/Cache/b", "22");
    const ScanReport scan = engine.scan({Section::browser_data}, options);
    // Two profiles with fifteen targets each, so the same label returns fifteen rows later.
    ASSERT_EQ(scan.breakdown.size(), 30u);
    EXPECT_EQ(scan.breakdown[0].label, "Chrome Cache");
    EXPECT_EQ(scan.breakdown[15].label, "Chrome Cache");
    // Adds the two rows up because which profile comes first is not fixed here.
    EXPECT_EQ(scan.breakdown[0].files + scan.breakdown[15].files, 2u);

    const CleanReport clean = engine.clean({Section::browser_data}, options);
    EXPECT_THAT(clean.breakdown, ElementsAre(std::pair<std::string, std::uint64_t>("Chrome Cache", 3)));
}

TEST_F(RunTest, ALinkToAFileIsRemovedAsALinkAndItsFileStays)
{
    file("outside/kept.txt", "12345");
    // The last argument tells whether the link leads to a folder. A system may refuse to make
    // links, and then there is nothing to test.
    if (!make_link(sandbox.path("tmp/link.txt"), sandbox.path("outside/kept.txt"), false))
        GTEST_SKIP() << "this system cannot make a link to a file for the test";
    const CleanReport report = engine.clean({Section::windows_core}, options);
    // Checked ahead of the Wine branch, because the file behind the link must survive on every
    // platform.
    EXPECT_EQ(read_file(sandbox.path("outside/kept.txt")), "12345");
    if (platform::is_wine()) {
        // Wine opens a Unix link to a file as the file itself: no handle can delete just the link.
        EXPECT_EQ(report.skipped_files, 1u);
        ASSERT_EQ(logged.size(), 3u);
        EXPECT_NE(logged[2].find("remove_leads_outside"), std::string::npos) << logged[2];
        return;
    }
    EXPECT_EQ(report.removed_files, 1u);
    EXPECT_NE(report.freed_bytes, 5u);  // the link's own size, not the file's (freed_posix.cpp measures it)
    // Looks at the link itself; a plain check by path would follow it and answer for the file
    // behind it.
    EXPECT_FALSE(fs::exists(fs::symlink_status(sandbox.path("tmp/link.txt"))));
}

TEST_F(RunTest, AReadOnlyFileIsSkipped)
{
    const fs::path locked = file("tmp/locked.txt");
    if (!mark_read_only(locked))
        GTEST_SKIP() << "files here have no read-only mark that stops their removal";
    // The sandbox could not remove it otherwise.
    const std::shared_ptr<void> unmark(nullptr, [&](void*) {
        // Runs when the pointer goes out of scope, also when a failed assertion leaves the test
        // early. A shared pointer calls its deleter even for null, which a unique pointer would
        // not. Only the write permission is added; the others stay as they are.
        fs::permissions(locked, fs::perms::owner_write, fs::perm_options::add);
    });
    const CleanReport report = engine.clean({Section::windows_core}, options);
    EXPECT_EQ(report.removed_files, 0u);
    EXPECT_EQ(report.skipped_files, 1u);
    // A file that may not be deleted is a different reason from one in use, so only the general
    // count rises.
    EXPECT_EQ(report.in_use_files, 0u);
    EXPECT_TRUE(fs::exists(locked));
    ASSERT_EQ(logged.size(), 3u);
    // Only the start is compared, since the error text that follows comes from the system.
    EXPECT_TRUE(logged[2].starts_with("log_skipped path=" + text(locked) + " error=")) << logged[2];
}

// Held by another program: skipped like any file left, and counted apart as in use.
TEST_F(RunTest, AFileAnotherProgramHoldsIsSkippedAsInUse)
{
    const fs::path held = file("tmp/held.tmp");
    // A second file that nothing holds shows that the clean goes on after or before the held one.
    const fs::path loose = file("tmp/loose.tmp");
    if (!hold_in_use(held))
        GTEST_SKIP() << "this system cannot hold a file against its deletion here";
    const CleanReport report = engine.clean({Section::windows_core}, options);
    EXPECT_EQ(report.removed_files, 1u);
    EXPECT_EQ(report.skipped_files, 1u);
    // The same file counts in both numbers: in use is a part of skipped, not an addition to it.
    EXPECT_EQ(report.in_use_files, 1u);
    EXPECT_TRUE(fs::exists(held));
    EXPECT_FALSE(fs::exists(loose));
    EXPECT_THAT(logged, Contains("log_in_use path=" + text(held)));
    // The in-use message takes the place of the general one, so the file is logged once.
    EXPECT_THAT(logged_keys(), Not(Contains("log_skipped")));
    // Listed with its reason, as the log names it: the log may lose it to a later run.
    EXPECT_EQ(report.left_files, (std::vector<LeftFile> {{text(held), LeftReason::in_use}}));
}

// Between listing and deletion a folder of the target is moved away and a
// link to an outside folder put in its place: nothing outside may go.
struct Swap {
    const char* name;
    const char* folder;  // the one replaced, below the sandbox root
    bool by_link;        // else by a new folder of the same name
    friend void PrintTo(const Swap& row, std::ostream* out) { *out << row.name; }
};

class SwapTest : public RunTest, public ::testing::WithParamInterface<Swap> {};

TEST_P(SwapTest, AFolderReplacedAfterListingIsNotEntered)
{
    // The names below outside match those below the temp folder. If the clean followed the new
    // link by path, tmp/sub/b.txt would lead to a real file here and its loss would be seen.
    const std::vector<std::string> outside {"outside/a.txt", "outside/sub/b.txt", "outside/sub/deeper/c.txt"};
    for (const std::string& name : outside)
        file(name, "precious");
    file("tmp/0-first.tmp");
    file("tmp/sub/b.txt");
    file("tmp/sub/deeper/c.txt");
    // Tries a link before anything is deleted, so that the test is skipped cleanly instead of
    // failing halfway through a run. The probe lies beside the temp folder, not in it.
    if (!make_link(sandbox.path("probe-link"), sandbox.path("outside"), true))
        GTEST_SKIP() << "this system cannot make a link to a folder for the test";

    const fs::path swapped = sandbox.path(GetParam().folder);
    bool linked = false;
    const CleanReport report = engine.clean({Section::windows_core}, options, [&](std::uint64_t current, std::uint64_t,
                                                                         const std::string&, const std::string&) {
        // The swap happens once, at the first progress call: the files are listed by then, but
        // those in the subfolder are still to be removed.
        if (current != 1)
            return;
        fs::rename(swapped, sandbox.path("moved-away"));
        if (!GetParam().by_link) {
            // The new folder gets a file with the same name as a listed one, so a remover that
            // compared only paths would delete it.
            sandbox.write_file(std::string(GetParam().folder) + "/b.txt", "precious");
            linked = true;
            return;
        }
        // Compares as a string, since two equal literals need not share an address. The link leads
        // to the outside folder that mirrors the one replaced, so listed paths below it still
        // resolve.
        linked = make_link(swapped, sandbox.path(GetParam().folder == std::string("tmp") ? "outside" : "outside/sub"),
                           true);
    });
    // Also set when a plain folder was put in place. It fails if the callback did not run or the
    // link could not be made, when the checks below would pass without having tested anything.
    ASSERT_TRUE(linked);

    for (const std::string& name : outside)
        EXPECT_EQ(read_file(sandbox.path(name)), "precious") << name;
    if (!GetParam().by_link) {
        // Having the right name is not enough: the folder must be the one that was listed.
        EXPECT_EQ(read_file(sandbox.path("tmp/sub/b.txt")), "precious");
    }
    // Each of the three listed files ends up in one of the two counts, whichever folder was
    // swapped.
    EXPECT_EQ(report.removed_files + report.skipped_files, 3u);
    if (GetParam().folder == std::string("tmp"))
        return;  // the target's folder stays open from the first removal: its moved files may go, none outside
    // Only 0-first.tmp lies outside the swapped folder. The two files below it are skipped,
    // including the one a level deeper, whose own folder was moved away with its parent.
    EXPECT_EQ(report.removed_files, 1u);
    EXPECT_EQ(report.skipped_files, 2u);
    // Two opening messages, one removal and two skips, which puts the skips at 3 and 4.
    ASSERT_EQ(logged.size(), 5u);
    for (const std::string& line : {logged[3], logged[4]}) {
        EXPECT_TRUE(line.starts_with("log_skipped")) << line;
        EXPECT_NE(line.find("error=remove_folder_replaced path="), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, SwapTest,
                         ::testing::Values(Swap {"FolderInsideTheTarget", "tmp/sub", true},
                                           Swap {"TheTargetItself", "tmp", true},
                                           Swap {"FolderByAnotherFolder", "tmp/sub", false}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace

// What every run keeps out: files changed recently, names on the keep list,
// and kept folders with everything below them.
#include "engine/scan_files.hpp"
#include "engine_fixture.hpp"

#include <gmock/gmock.h>

namespace fs = std::filesystem;
using namespace sovex;
using namespace sovex::test;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::system_clock;

// The run's clock stands far ahead of the real one, so that every file's
// status change (now, on POSIX) is old and its last write alone decides.
const system_clock::time_point RUN_NOW = system_clock::now() + hours(2000);

struct AgeCase {
    const char* name;
    std::uint32_t min_age_hours;
    minutes written_before;  // the run's now
    bool produced;
    friend void PrintTo(const AgeCase& row, std::ostream* out) { *out << row.name; }
};

const AgeCase AGE_CASES[] = {
    {"OffTakesAJustWrittenFile", 0, minutes(0), true},
    {"JustYoungerThanADay", 24, hours(24) - minutes(2), false},
    {"JustOlderThanADay", 24, hours(24) + minutes(2), true},
    {"JustYoungerThanAnHour", 1, minutes(58), false},
    {"JustOlderThanAnHour", 1, minutes(62), true},
    {"WrittenAfterTheRunsNow", 1, -minutes(30), false},
};

class AgeTest : public EngineTest, public ::testing::WithParamInterface<AgeCase> {
protected:
    AgeTest() { options.clock = [] { return RUN_NOW; }; }
};

TEST_P(AgeTest, TheWalkScanAndCleanAgree)
{
    const AgeCase& row = GetParam();
    const fs::path subject = file("tmp/sub/subject.tmp", "1234");
    ASSERT_TRUE(set_last_write(subject, RUN_NOW - row.written_before));
    ASSERT_TRUE(set_last_write(file("tmp/old.tmp", "12"), RUN_NOW - hours(1000)));
    options.filters.min_age_hours = row.min_age_hours;

    const std::vector<std::string> walked = files_of({"label", sandbox.path("tmp"), TargetMode::all});
    EXPECT_EQ(walked.size(), row.produced ? 2u : 1u);
    const ScanReport scan = engine.scan({Section::windows_core}, options);
    EXPECT_EQ(scan.breakdown.at(0).files, row.produced ? 2u : 1u);
    EXPECT_EQ(scan.breakdown.at(0).bytes, row.produced ? 6u : 2u);
    EXPECT_EQ(scan.min_age_hours, row.min_age_hours);

    const CleanReport clean = engine.clean({Section::windows_core}, options);
    EXPECT_EQ(fs::exists(subject), !row.produced);
    EXPECT_FALSE(fs::exists(sandbox.path("tmp/old.tmp")));
    EXPECT_EQ(clean.removed_files, scan.total_files);
    EXPECT_EQ(clean.freed_bytes, scan.total_size);
    EXPECT_EQ(clean.skipped_files, 0u);
    EXPECT_EQ(clean.min_age_hours, row.min_age_hours);
}

INSTANTIATE_TEST_SUITE_P(Ages, AgeTest, ::testing::ValuesIn(AGE_CASES),
                         [](const auto& row) { return std::string(row.param.name); });

// Listed while old, written to before its turn: the remover asks again and keeps it.
TEST_F(EngineTest, AFileWrittenAfterTheListingIsKept)
{
    options.clock = [] { return RUN_NOW; };
    options.filters.min_age_hours = 24;
    std::vector<fs::path> files;
    for (const char* name : {"tmp/a.tmp", "tmp/b.tmp", "tmp/sub/c.tmp"}) {
        files.push_back(file(name));
        ASSERT_TRUE(set_last_write(files.back(), RUN_NOW - hours(100)));
    }
    const CleanReport report = engine.clean({Section::windows_core}, options, [&](std::uint64_t current, std::uint64_t,
                                                                       const std::string&, const std::string&) {
        // After the first removal, the other two change.
        if (current == 1) {
            for (const fs::path& path : files) {
                if (fs::exists(path)) {
                    ASSERT_TRUE(set_last_write(path, RUN_NOW - hours(1)));
                }
            }
        }
    });
    EXPECT_EQ(report.removed_files, 1u);
    EXPECT_EQ(report.skipped_files, 2u);
    EXPECT_EQ(report.kept_recent_files, 2u);
    EXPECT_EQ(report.files_handled, 3u);
    std::size_t left = 0;
    std::vector<std::string> kept_lines;
    for (const fs::path& path : files) {
        if (fs::exists(path)) {
            ++left;
            kept_lines.push_back("log_kept_recent path=" + text(path));
        }
    }
    EXPECT_EQ(left, 2u);
    for (const std::string& line : kept_lines)
        EXPECT_EQ(std::count(logged.begin(), logged.end(), line), 1) << line;
}

struct PatternCase {
    const char* name;
    std::vector<std::string> keep;
    std::vector<const char*> files;            // below t
    std::vector<const char*> produced;         // where names are exact (POSIX)
    std::vector<const char*> produced_folded;  // where the file system ignores case (Windows)
    friend void PrintTo(const PatternCase& row, std::ostream* out) { *out << row.name; }
};

const PatternCase PATTERN_CASES[] = {
    {"Literal", {"exact.log"}, {"exact.log", "sub/exact.log", "exact.log.1", "xexact.log"},
     {"exact.log.1", "xexact.log"}, {"exact.log.1", "xexact.log"}},
    {"LiteralCase", {"Exact.LOG"}, {"exact.log", "EXACT.log"}, {"EXACT.log", "exact.log"}, {}},
    {"Star", {"*.docx"}, {"a.docx", "sub/.docx", "a.docx.tmp", "A.DOCX"}, {"A.DOCX", "a.docx.tmp"}, {"a.docx.tmp"}},
    {"StarsBothEnds", {"*cache*"}, {"cache", "mycache.db", "cach.db", "CACHE.db"}, {"CACHE.db", "cach.db"},
     {"cach.db"}},
    {"QuestionIsOneCharacter", {"k?.txt"}, {"k1.txt", "k.txt", "k12.txt", "k\xc3\xa9.txt"}, {"k.txt", "k12.txt"},
     {"k.txt", "k12.txt"}},
    {"BeyondAscii", {"\xc3\xa9t\xc3\xa9.txt"}, {"\xc3\xa9t\xc3\xa9.txt", "\xc3\x89T\xc3\x89.TXT", "ete.txt"},
     {"ete.txt", "\xc3\x89T\xc3\x89.TXT"}, {"ete.txt"}},
    {"FoldersAndInvalidEntriesAreNoPatterns", {"relative/x.txt", "", "y*"}, {"x.txt"}, {"x.txt"}, {"x.txt"}},
    {"SeveralPatterns", {"*.bak", "a?c"}, {"abc", "x.bak", "abcd", "y.tmp"}, {"abcd", "y.tmp"}, {"abcd", "y.tmp"}},
};

class PatternTest : public EngineTest, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(PatternTest, NamesOnTheKeepListAreNeverProduced)
{
    const PatternCase& row = GetParam();
    for (const char* name : row.files)
        file(std::string("t/") + name);
    std::vector<std::string> expected;
    for (const char* name : platform::NAMES_IGNORE_CASE ? row.produced_folded : row.produced)
        expected.push_back(text(sandbox.path(std::string("t/") + name)));
    std::sort(expected.begin(), expected.end());
    options.filters.keep = row.keep;
    EXPECT_EQ(files_of({"label", sandbox.path("t"), TargetMode::all}), expected);
    EXPECT_THAT(logged, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Patterns, PatternTest, ::testing::ValuesIn(PATTERN_CASES),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(EngineTest, AKeptFolderInsideATargetIsNeitherEnteredNorCleaned)
{
    const fs::path kept = file("tmp/work/keep/inner/a.tmp");
    file("tmp/work/b.tmp");
    options.filters.keep = {platform::path_to_utf8(sandbox.path("tmp/work/keep")), platform::path_to_utf8(sandbox.path("nowhere"))};
    const CleanReport report = engine.clean({Section::windows_core}, options);
    EXPECT_EQ(report.removed_files, 1u);
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_EQ(std::count(logged.begin(), logged.end(),
                         "log_kept_folder path=" + platform::path_to_utf8(sandbox.path("tmp/work/keep"))),
              1);
}

// However the target is spelled, by identity: the kept folder itself, a folder
// inside it, a file inside it, and a path through a link into it.
TEST_F(EngineTest, ATargetInsideAKeptFolderYieldsNothingAndSaysSoOnce)
{
    file("keep/a.tmp");
    file("keep/sub/b.tmp");
    const std::string kept = platform::path_to_utf8(sandbox.path("keep"));
    options.filters.keep = {kept};
    std::vector<CleanupTarget> targets {{"label", sandbox.path("keep"), TargetMode::all},
                                        {"label", sandbox.path("keep/sub"), TargetMode::all},
                                        {"label", sandbox.path("keep/a.tmp"), TargetMode::single}};
    if (make_link(sandbox.path("alias"), sandbox.path("keep/sub"), true))
        targets.push_back({"label", sandbox.path("alias"), TargetMode::all});
    for (const CleanupTarget& target : targets) {
        logged.clear();
        EXPECT_THAT(files_of(target), IsEmpty()) << text(target.path);
        EXPECT_THAT(logged, ElementsAre("log_kept_folder path=" + kept)) << text(target.path);
    }
}

// A kept folder keeps everything below it however far up it lies: above the
// mount of a temporary folder of its own, or the root of the drive itself.
struct KeptAboveCase {
    const char* name;
    bool keep_drive_root;  // else the home
    bool temp_mounted;     // the temporary folder, inside the home, a file system of its own
    friend void PrintTo(const KeptAboveCase& row, std::ostream* out) { *out << row.name; }
};

const KeptAboveCase KEPT_ABOVE_CASES[] = {
    {"HomeAboveAMountedTemp", false, true},
    {"DriveRootAboveAMountedTemp", true, true},
    {"DriveRoot", true, false},
};

class KeptAboveTest : public EngineTest, public ::testing::WithParamInterface<KeptAboveCase> {};

TEST_P(KeptAboveTest, NothingBelowGoesByCleanOrPlan)
{
    const KeptAboveCase& row = GetParam();
    const fs::path temp = sandbox.home() / "temp";
    if (row.temp_mounted && !mount_scratch(temp))
        GTEST_SKIP() << "this test may not mount a file system here";
    fs::create_directories(temp);
    fs::permissions(temp, fs::perms::owner_all);
    for (const char* name : {"TMPDIR", "TMP", "TEMP"})
        sandbox.set_env(name, text(temp));
    const std::vector<fs::path> files {file("home/temp/a.tmp"), file("home/temp/sub/b.tmp")};
    const ScanReport scan = engine.scan({Section::windows_core}, options);
    ASSERT_EQ(scan.breakdown.at(0).files, files.size()) << "the target reaches them: only the keep list holds them";

    const std::string kept = platform::path_to_utf8(row.keep_drive_root ? sandbox.root().root_path() : sandbox.home());
    options.filters.keep = {kept};
    EXPECT_EQ(engine.clean({Section::windows_core}, options).removed_files, 0u);
    const CleanPlan plan {scan.files, std::vector<bool>(scan.files->size(), true), {}, {}};
    EXPECT_EQ(engine.clean_plan(plan, options).removed_files, 0u);
    for (const fs::path& path : files)
        EXPECT_TRUE(fs::exists(path)) << text(path);
    EXPECT_THAT(logged, Contains("log_kept_folder path=" + kept));
}

INSTANTIATE_TEST_SUITE_P(KeptAbove, KeptAboveTest, ::testing::ValuesIn(KEPT_ABOVE_CASES),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace

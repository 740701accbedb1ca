// Trees that only Wine's Unix side can make: a folder whose name Windows
// cannot open, and another file system mounted inside a target.
#include "engine_fixture.hpp"
#include "wine_unix.hpp"

#include <gmock/gmock.h>

#include <windows.h>

namespace fs = std::filesystem;
using namespace sovex;
using namespace sovex::test;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

class WineTreeTest : public EngineTest {
protected:
    void SetUp() override
    {
        if (!platform::is_wine())
            GTEST_SKIP() << "only Wine's Unix side makes these trees";
    }

    std::vector<std::string> read_errors() const
    {
        std::vector<std::string> lines;
        std::copy_if(logged.begin(), logged.end(), std::back_inserter(lines),
                     [](const std::string& line) { return line.starts_with("log_read_error "); });
        return lines;
    }
};

// Wine lists a Unix name as it is, characters Windows forbids included; an
// open of it fails.
struct BadName {
    const char* name;
    const char* unix_name;
    friend void PrintTo(const BadName& row, std::ostream* out) { *out << row.name; }
};

class UnopenableNameTest : public WineTreeTest, public ::testing::WithParamInterface<BadName> {
protected:
    void SetUp() override
    {
        WineTreeTest::SetUp();
        bad_ = wine_unix_path(sandbox.path("tmp")) + "/" + GetParam().unix_name;
    }

    // The sandbox's own removal cannot name them either.
    void TearDown() override
    {
        if (!bad_.empty())
            run_unix_shell("rm -rf \"$1\" \"$1.tmp\"", {bad_});
    }

    std::string named(std::string_view key, std::string_view suffix = {}) const
    {
        const fs::path name = platform::path_from_utf8(std::string(GetParam().unix_name) + std::string(suffix));
        return std::string(key) + " path=" + text(sandbox.path("tmp") / name.native()) + " error=";
    }

    std::string bad_;
};

TEST_P(UnopenableNameTest, AFolderIsNamedOnceAFileIsSkippedAndTheRestIsCleaned)
{
    file("tmp/a.tmp");
    file("tmp/sub/b.tmp");
    file("tmp/z/deeper/c.tmp");
    // A folder with a file inside, and a file of the same name but ".tmp".
    ASSERT_TRUE(run_unix_shell("mkdir \"$1\" && echo precious > \"$1/f.tmp\" && echo precious > \"$1.tmp\"", {bad_}));

    EXPECT_EQ(engine.scan({Section::windows_core}, options).breakdown[0].files, 4u);
    EXPECT_THAT(read_errors(), ElementsAre(StartsWith(named("log_read_error")))) << ::testing::PrintToString(logged);
    logged.clear();

    const CleanReport clean = engine.clean({Section::windows_core}, options);
    EXPECT_EQ(clean.removed_files, 3u);
    // Not "already gone": it is still there.
    EXPECT_EQ(clean.skipped_files, 1u);
    EXPECT_THAT(logged, Contains(StartsWith(named("log_skipped", ".tmp"))));
    EXPECT_THAT(read_errors(), ElementsAre(StartsWith(named("log_read_error")))) << ::testing::PrintToString(logged);
    EXPECT_TRUE(run_unix_shell("grep -qx precious \"$1/f.tmp\" && grep -qx precious \"$1.tmp\"", {bad_}));
}

INSTANTIATE_TEST_SUITE_P(Names, UnopenableNameTest,
                         ::testing::Values(BadName {"Star", "a*b"}, BadName {"Question", "a?b"},
                                           BadName {"Pipe", "a|b"}, BadName {"Quote", "a\"b"},
                                           BadName {"LessThan", "a<b"}, BadName {"Backslash", "a\\b"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(WineTreeTest, AUnixMountInsideATargetIsNotEntered)
{
    file("tmp/own.tmp");
    if (!mount_scratch(sandbox.path("tmp/scratch")))
        GTEST_SKIP() << "mounting a tmpfs needs root and mount(8) on the Unix side";
    file("tmp/scratch/on-tmpfs.txt", "precious");

    EXPECT_EQ(engine.scan({Section::windows_core}, options).breakdown[0].files, 1u);
    EXPECT_EQ(engine.clean({Section::windows_core}, options).removed_files, 1u);
    EXPECT_EQ(read_file(sandbox.path("tmp/scratch/on-tmpfs.txt")), "precious");
    EXPECT_FALSE(fs::exists(sandbox.path("tmp/own.tmp")));
    // Wine lists a Unix mount point as a folder reparse point, as Windows
    // lists a volume mounted in a folder, and the walk enters no reparse
    // point: it never meets the other file system, so the log says nothing.
    EXPECT_THAT(logged_keys(), Not(Contains("log_other_file_system")));
    EXPECT_THAT(read_errors(), ::testing::IsEmpty());
}

// Wine deletes at the close by the path it stored at the open: with a folder
// swapped for a link meanwhile, another name of the same file could be the one
// that goes. So a file with other names stays, and says why.
TEST_F(WineTreeTest, AFileWithOtherNamesIsLeftUnderWine)
{
    const fs::path linked = file("tmp/linked.tmp");
    const fs::path plain = file("tmp/plain.tmp");
    const fs::path outside = sandbox.path("outside-name.tmp");
    ASSERT_TRUE(::CreateHardLinkW(outside.c_str(), linked.c_str(), nullptr));

    const CleanReport report = engine.clean({Section::windows_core}, options);

    EXPECT_FALSE(fs::exists(plain));
    EXPECT_TRUE(fs::exists(linked));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_EQ(report.removed_files, 1u);
    EXPECT_EQ(report.failed_files, 1u);
    EXPECT_EQ(report.files_handled, 2u);
    EXPECT_THAT(logged, Contains(StartsWith("log_skipped path=" + text(linked) + " error=")));
}

}  // namespace

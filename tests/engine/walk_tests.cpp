// Walking one target: what each mode produces, and what the walk never does.
#include "engine_fixture.hpp"

#include <gmock/gmock.h>

namespace fs = std::filesystem;
using namespace sovex;
using namespace sovex::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

struct ModeCase {
    const char* name;
    TargetMode mode;
    const char* target;               // below the sandbox root
    std::vector<const char*> files;   // written below the sandbox root
    std::vector<const char*> produced;
    friend void PrintTo(const ModeCase& row, std::ostream* out) { *out << row.name; }
};

const ModeCase MODE_CASES[] = {
    {"SkipNamesAnyCaseAnyDepth", TargetMode::all, "t",
     {"t/DESKTOP.INI", "t/thumbs.db", "t/a.tmp", "t/sub/deeper/Desktop.ini", "t/sub/deeper/b.log",
      "t/.hidden", "t/desktop.ini.bak"},
     {"t/.hidden", "t/a.tmp", "t/desktop.ini.bak", "t/sub/deeper/b.log"}},
    {"Thumbcache", TargetMode::thumbcache, "e",
     {"e/thumbcache_256.db", "e/ThumbCache_idx.db", "e/iconcache_32.db", "e/IconCache.db", "e/explorer.log",
      "e/sub/THUMBCACHE_x.db", "e/Thumbs.db"},
     {"e/ThumbCache_idx.db", "e/sub/THUMBCACHE_x.db", "e/thumbcache_256.db"}},
    {"Iconcache", TargetMode::iconcache, "e",
     {"e/thumbcache_256.db", "e/ThumbCache_idx.db", "e/iconcache_32.db", "e/IconCache.db", "e/explorer.log"},
     {"e/IconCache.db", "e/iconcache_32.db"}},
    {"SingleFile", TargetMode::single, "p/History", {"p/History", "p/Cookies"}, {"p/History"}},
    {"SingleSkipNameIsStillProduced", TargetMode::single, "p/Thumbs.db", {"p/Thumbs.db"}, {"p/Thumbs.db"}},
    {"SingleOnAFolder", TargetMode::single, "p", {"p/History"}, {}},
    {"SingleMissing", TargetMode::single, "p/History", {}, {}},
    {"FolderModeOnAFile", TargetMode::all, "t", {"t"}, {}},
    {"FolderMissing", TargetMode::all, "t", {}, {}},
};

class ModeTest : public EngineTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeTest, ProducesExactlyTheseFilesAndNoMessage)
{
    const ModeCase& row = GetParam();
    for (const char* name : row.files)
        file(name);
    std::vector<std::string> expected;
    for (const char* name : row.produced)
        expected.push_back(text(sandbox.path(name)));
    std::sort(expected.begin(), expected.end());

    EXPECT_EQ(files_of({"label", sandbox.path(row.target), row.mode}), expected);
    EXPECT_THAT(logged, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeTest, ::testing::ValuesIn(MODE_CASES),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(EngineTest, SizesAreReadAsTheFilesCome)
{
    file("t/a", "123");
    file("t/sub/b", "1234567");
    std::vector<std::pair<std::string, std::uint64_t>> seen;
    engine.iter_target_files({"label", sandbox.path("t"), TargetMode::all}, [&](const TargetFile& found) {
        seen.emplace_back(text(found.path()), found.size().value_or(999));
        fs::remove(found.path());  // a consumer may act on each file before the next is looked for
    }, options);
    std::sort(seen.begin(), seen.end());
    EXPECT_THAT(seen, ElementsAre(std::pair(text(sandbox.path("t/a")), 3u), std::pair(text(sandbox.path("t/sub/b")), 7u)));
}

TEST_F(EngineTest, LinksToFoldersAreNeitherFollowedNorProducedLinksToFilesAre)
{
    file("outside/secret.txt", "secret");
    file("outside/inner/more.txt");
    file("t/own.txt", "own");
    if (!make_link(sandbox.path("t/folder-link"), sandbox.path("outside"), true))
        GTEST_SKIP() << "this system cannot make a link to a folder for the test";
    const bool file_link = make_link(sandbox.path("t/file-link"), sandbox.path("outside/secret.txt"), false);

    std::vector<std::pair<std::string, std::uint64_t>> seen;
    engine.iter_target_files({"label", sandbox.path("t"), TargetMode::all}, [&](const TargetFile& found) {
        seen.emplace_back(text(found.path()), found.size().value_or(999));
    }, options);
    std::sort(seen.begin(), seen.end());
    std::vector<std::pair<std::string, std::uint64_t>> expected;
    if (file_link)
        expected.emplace_back(text(sandbox.path("t/file-link")), 6u);  // the length of the file it leads to
    expected.emplace_back(text(sandbox.path("t/own.txt")), 3u);
    EXPECT_EQ(seen, expected);
}

// The target's own folder, reached through a link, turns out to be a root or
// the home folder: the walk refuses it once opened, whatever the spelling.
struct IdentityCase {
    const char* name;
    fs::path (*link_target)(const Sandbox&);
    const char* reason;
    friend void PrintTo(const IdentityCase& row, std::ostream* out) { *out << row.name; }
};

const IdentityCase IDENTITY_CASES[] = {
    {"Home", [](const Sandbox& sandbox) { return sandbox.home(); }, "reason=reason_home"},
    {"AboveHome", [](const Sandbox& sandbox) { return sandbox.root(); }, "reason=reason_home"},
    {"DriveRoot", [](const Sandbox& sandbox) { return sandbox.root().root_path(); },
     "reason=reason_root"},
};

class IdentityTest : public EngineTest, public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(IdentityTest, TheWalkRefusesItWithOneLine)
{
    file("home/precious.txt");
    const fs::path alias = sandbox.path("alias");
    if (!make_link(alias, GetParam().link_target(sandbox), true))
        GTEST_SKIP() << "this system cannot make a link to a folder for the test";
    std::size_t produced = 0;
    engine.iter_target_files({"label", alias, TargetMode::all}, [&](const TargetFile& found) {
        ++produced;
        throw std::runtime_error("walked into " + text(found.path()));  // stop at once if the check fails
    }, options);
    EXPECT_EQ(produced, 0u);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "log_target_refused path=" + text(alias) + " " + GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Folders, IdentityTest, ::testing::ValuesIn(IDENTITY_CASES),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(EngineTest, ATargetSpelledWithAVariableIsNotWalked)
{
    file("%TEMP%/a.tmp");
    EXPECT_THAT(files_of({"label", sandbox.path("%TEMP%"), TargetMode::all}), IsEmpty());
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_TRUE(logged[0].ends_with("reason=reason_variable"));
}

}  // namespace

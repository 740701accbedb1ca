// Trees that could lead a run astray: targets that overlap, mounts inside a
// target, chains deeper than any stack or descriptor limit, a subfolder that
// cannot be read, and the account's real home behind another name.
#include "engine_fixture.hpp"

#include <gmock/gmock.h>

#include <memory>

namespace fs = std::filesystem;
using namespace sovex;
using namespace sovex::test;
using ::testing::HasSubstr;

namespace {

// Builds real folder trees in the sandbox, runs scan and clean over them and checks the counts,
// the files left on disk and the logged lines. The fixture's log lines consist of a text key
// followed by name=value pairs, so the tests recognise events by how a line starts. Results are
// read by position in the breakdown, which follows the order of the target list. Tests that need
// links, mounts, deep chains or a descriptor limit skip themselves where the system cannot provide
// them.
class TreeTest : public EngineTest {
protected:
    std::size_t lines_with(std::string_view key) const
    {
        // Matches the start of a line: a bare key counts all its lines, and a key with " path=..."
        // appended narrows the count to one place.
        return std::size_t(std::count_if(logged.begin(), logged.end(),
                                         [&](const std::string& line) { return line.starts_with(key); }));
    }
};

// The user's temporary folder is %LOCALAPPDATA%\Temp (or inside it) under
// another spelling: each file is produced once, by the first target.
struct Overlap {
    const char* name;
    const char* temp;    // TMPDIR, below the sandbox root; "@" makes it a link to local/Temp
    std::uint64_t user;  // files the user temp target counts
    // Files left for the %LOCALAPPDATA%\Temp target, which comes second; user and percent add up
    // to the same 50 files in every row.
    std::uint64_t percent;
    friend void PrintTo(const Overlap& row, std::ostream* out) { *out << row.name; }
};

class OverlapTest : public TreeTest, public ::testing::WithParamInterface<Overlap> {};

TEST_P(OverlapTest, EachFileIsCountedAndRemovedOnce)
{
    const Overlap& row = GetParam();
    for (int i = 0; i < 30; ++i)
        file("local/Temp/inner/f" + std::to_string(i), std::string(1000, 'x'));
    for (int i = 0; i < 20; ++i)
        file("local/Temp/g" + std::to_string(i), std::string(1000, 'x'));
    // Two recent files of 2 and 3 bytes, which give the entry of 2 files and 5 bytes expected
    // below.
    file("roaming/Microsoft/Windows/Recent/a.lnk", "12");
    file("roaming/Microsoft/Windows/Recent/AutomaticDestinations/b.automaticDestinations-ms", "123");
    file("local/Microsoft/Windows/Explorer/thumbcache_1.db", "1");
    file("local/Microsoft/Windows/Explorer/iconcache_1.db", "1");
    fs::path temp = sandbox.path(row.temp);
    if (std::string_view(row.temp) == "@") {
        temp = sandbox.path("temp-link");
        if (!make_link(temp, local("Temp"), true))
            GTEST_SKIP() << "this system cannot make a link to a folder for the test";
    }
    // All three are set alike, so the result does not depend on which one the system looks at
    // first.
    for (const char* name : {"TMPDIR", "TMP", "TEMP"})
        sandbox.set_env(name, text(temp));

    const ScanReport scan = engine.scan({Section::windows_core, Section::privacy}, options);
    const std::size_t targets = engine.get_cleanup_targets_for_sections({Section::windows_core, Section::privacy}).size();
    ASSERT_EQ(scan.breakdown.size(), targets);
    // With the user folder at Temp/inner the first target gets its 30 files and 30,000 bytes, and
    // the second the remaining 20; in the other rows the first takes all 50.
    EXPECT_EQ(scan.breakdown[0], (ScanBreakdownEntry {"target_user_temp", row.user, row.user * 1000}));
    EXPECT_EQ(scan.breakdown[1], (ScanBreakdownEntry {"target_percent_temp", row.percent, row.percent * 1000}));
    EXPECT_EQ(scan.breakdown[2].files, 1u);  // thumbcache and iconcache share a folder, not files
    EXPECT_EQ(scan.breakdown[5], (ScanBreakdownEntry {"File recenti", 2, 5}));
    // Counted from the end of the list, so targets between the fixed positions and the last two do
    // not shift it.
    EXPECT_EQ(scan.breakdown[targets - 2].files, 1u);
    EXPECT_EQ(scan.breakdown[targets - 1], (ScanBreakdownEntry {"Run history", 0, 0}));
    // 50 temporary files, 2 recent files and 2 cache files.
    EXPECT_EQ(scan.total_files, 54u);

    // The same engine runs again and must find all 54 files, so what the scan noted as already
    // produced may not carry over into the clean.
    const CleanReport clean = engine.clean({Section::windows_core, Section::privacy}, options);
    EXPECT_EQ(clean.removed_files, 54u);
    EXPECT_EQ(clean.skipped_files, 0u);
    EXPECT_EQ(clean.freed_bytes, 50'000u + 5 + 2);
    // A file handed out twice could be missing at the second attempt and show up as skipped or
    // already gone, so neither line may appear.
    EXPECT_EQ(lines_with("log_skipped"), 0u);
    EXPECT_EQ(lines_with("log_already_gone"), 0u);
    EXPECT_EQ(lines_with("log_removed"), 54u);
}

// In DotSegments, POSIX can follow Microsoft/.. only if that folder exists; the cache files
// written by the test create it.
INSTANTIATE_TEST_SUITE_P(Spellings, OverlapTest,
                         ::testing::Values(Overlap {"SamePath", "local/Temp", 50, 0},
                                           Overlap {"DotSegments", "local/./Microsoft/../Temp/", 50, 0},
                                           Overlap {"ThroughALink", "@", 50, 0},
                                           Overlap {"UserTempInsidePercentTemp", "local/Temp/inner", 30, 20}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(TreeTest, AMountInsideATargetIsNotEnteredAndSaidOnce)
{
    file("tmp/own.tmp");
    file("outside/precious.txt", "precious");
    const fs::path bind_from = sandbox.path("outside");
    // The second mount is a folder of the sandbox bound to another place. On Linux such a mount
    // keeps the device number of its source, so comparing device numbers alone would not reveal
    // it.
    if (!mount_scratch(sandbox.path("tmp/scratch")) || !mount_scratch(sandbox.path("tmp/sub/bound"), &bind_from))
        GTEST_SKIP() << "this test may not mount both a new file system and a folder here";
    // Written after mounting, because a file put there earlier would lie in the folder underneath,
    // hidden by the mount.
    file("tmp/scratch/on-tmpfs.txt", "precious");

    const ScanReport scan = engine.scan({Section::windows_core}, options);
    EXPECT_EQ(scan.breakdown[0].files, 1u);
    const CleanReport clean = engine.clean({Section::windows_core}, options);
    EXPECT_EQ(clean.removed_files, 1u);
    EXPECT_EQ(read_file(sandbox.path("tmp/scratch/on-tmpfs.txt")), "precious");
    EXPECT_EQ(read_file(sandbox.path("outside/precious.txt")), "precious");
    EXPECT_FALSE(fs::exists(sandbox.path("tmp/own.tmp")));
    // Once per run for each mount: a scan and a clean say it twice in all.
    EXPECT_EQ(lines_with("log_other_file_system path=" + text(sandbox.path("tmp/scratch"))), 2u);
    EXPECT_EQ(lines_with("log_other_file_system path=" + text(sandbox.path("tmp/sub/bound"))), 2u);
    EXPECT_EQ(lines_with("log_other_file_system"), 4u);
}

TEST_F(TreeTest, AChainDeeperThanAnyStackIsWalkedAndCleanedWhole)
{
    const fs::path top = sandbox.path("tmp/chain");
    const std::size_t depth = deepest_chain_allowed(top, 15'000);
    // The interval is a fifteenth of the depth, 1,000 for a chain of 15,000, and at least 1 so
    // that a short chain does not give zero. The result is the number of files made, each of 7
    // bytes, as the scan below confirms.
    const std::size_t made = make_chain(top, depth, std::max<std::size_t>(depth / 15, 1), 7);
    if (made == 0)
        GTEST_SKIP() << "this system cannot make a chain this deep for the test";
    // A shared_ptr calls its deleter even for a null pointer, so the chain is taken down on every
    // way out of the test, before the fixture's sandbox goes.
    const std::shared_ptr<void> take_down(nullptr, [&](void*) { remove_chain(top); });

    EXPECT_EQ(engine.scan({Section::windows_core}, options).breakdown[0],
              (ScanBreakdownEntry {"target_user_temp", made, made * 7}));
    const CleanReport clean = engine.clean({Section::windows_core}, options);
    EXPECT_EQ(clean.removed_files, made);
    EXPECT_EQ(clean.skipped_files, 0u);
    // A second scan finds nothing, so the clean's count agrees with what is left on disk.
    EXPECT_EQ(engine.scan({Section::windows_core}, options).total_files, 0u);
}

TEST_F(TreeTest, AFewFreeDescriptorsStillWalkEveryFolder)
{
    const fs::path top = sandbox.path("tmp/chain");
    const std::size_t depth = deepest_chain_allowed(top, 2000);
    const std::size_t made = make_chain(top, depth, std::max<std::size_t>(depth / 20, 1), 3);
    if (made == 0)
        GTEST_SKIP() << "this system cannot make a chain this deep for the test";
    const std::shared_ptr<void> take_down(nullptr, [&](void*) { remove_chain(top); });
    // Two sibling folders beside the chain: the walk must come back up from the depths and still
    // open both.
    file("tmp/wide/a/1");
    file("tmp/wide/b/2");
    {
        // Declared after take_down and in a block of its own, so the limit has ended before the
        // chain is removed, also when the test skips.
        const OpenFileLimit limit(6);
        if (!limit.active())
            GTEST_SKIP() << "this system cannot limit the open files of a test";
        EXPECT_EQ(engine.scan({Section::windows_core}, options).breakdown[0].files, made + 2);
        EXPECT_EQ(engine.clean({Section::windows_core}, options).removed_files, made + 2);
    }
    // Running short of descriptors has to be handled inside the walk; a folder given up for it
    // would leave a line here.
    EXPECT_EQ(lines_with("log_read_error"), 0u) << ::testing::PrintToString(logged);
}

TEST_F(TreeTest, ASubfolderThatCannotBeOpenedIsNamedAndTheWalkGoesOn)
{
    file("tmp/a.tmp");
    file("tmp/sub/b.tmp");
    file("local/CrashDumps/c.dmp");
    // Lives outside the block so that the results are checked after the limit is lifted.
    ScanReport scan;
    {
        // One descriptor: the target's folder opens, nothing below it can.
        const OpenFileLimit limit(1);
        if (!limit.active())
            GTEST_SKIP() << "this system cannot limit the open files of a test";
        scan = engine.scan({Section::windows_core}, options);
    }
    // a.tmp is counted, while b.tmp is missing because its folder could not be opened.
    EXPECT_EQ(scan.breakdown[0].files, 1u);
    EXPECT_EQ(scan.breakdown[3].files, 1u);  // the next target is walked as usual
    ASSERT_EQ(lines_with("log_read_error"), 1u) << ::testing::PrintToString(logged);
    // The assertion above stops the test unless there is exactly one such line, so the iterator
    // can be dereferenced.
    const auto line = std::find_if(logged.begin(), logged.end(),
                                   [](const std::string& l) { return l.starts_with("log_read_error"); });
    EXPECT_THAT(*line, HasSubstr("path=" + text(sandbox.path("tmp/sub")) + " error="));
}

// TMPDIR names the account's real home (or a folder above it) while HOME
// points elsewhere: the walk refuses it all the same.
class AccountHomeTest : public TreeTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AccountHomeTest, IsRefusedWhateverHomeSays)
{
    const fs::path account = sandbox.path("accounts/me");
    file("accounts/me/Documents/thesis.odt", "precious");
    // The fake platform reports this folder as the account's home, independently of the HOME
    // variable.
    fake.account_homes = {account};
    for (const char* name : {"TMPDIR", "TMP", "TEMP"})
        sandbox.set_env(name, text(sandbox.path(GetParam())));

    EXPECT_EQ(engine.scan({Section::windows_core}, options).total_files, 0u);
    engine.clean({Section::windows_core}, options);
    // The count of zero above covers the scan; the surviving file shows that the clean kept out as
    // well.
    EXPECT_EQ(read_file(sandbox.path("accounts/me/Documents/thesis.odt")), "precious");
    // One refusal from the scan and one from the clean.
    EXPECT_EQ(lines_with("log_target_refused path=" + text(sandbox.path(GetParam())) + " reason=reason_home"), 2u);
}

// The first value is the home itself; the second is its parent, which must be refused because the
// home lies inside it.
INSTANTIATE_TEST_SUITE_P(Folders, AccountHomeTest, ::testing::Values("accounts/me", "accounts"));

}  // namespace

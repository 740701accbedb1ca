// Behaviour both real implementations share; each OS adds its own file.
#include "platform/platform.hpp"
#include "platform_test_commands.hpp"
#include "sandbox.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <utility>
#include <thread>

namespace fs = std::filesystem;
using sovex::platform::EnvRoot;
using sovex::platform::PlatformError;
using sovex::platform::real_platform;
using sovex::test::Sandbox;

TEST(RealPlatform, MemoryFiguresAreConsistent)
{
    const auto memory = real_platform().get_memory_status();
    // A total above zero shows that the figures were really read; a zeroed result would pass the
    // other two checks.
    EXPECT_GT(memory.total, 0u);
    EXPECT_LE(memory.used, memory.total);
    EXPECT_LE(memory.load, 100u);
}

TEST(RealPlatform, DiskUsageAddsUp)
{
    Sandbox sandbox;
    sandbox.set_env("SystemDrive", std::nullopt);  // the default system drive
    const auto disk = real_platform().get_disk_usage();
    EXPECT_GT(disk.total, 0u);
    EXPECT_LE(disk.free, disk.total);
    // Exact, with no slack, so whatever is not free counts as used. With 100 blocks in total and
    // 70 open to the user, used is 30, even if 5 of those are only kept for root.
    EXPECT_EQ(disk.used + disk.free, disk.total);
}

TEST(RealPlatform, RunShellWaitReturnsTheExitStatus)
{
    EXPECT_EQ(real_platform().run_shell_wait("exit 0"), 0);
    // The command's own status is wanted, not the raw value of a POSIX wait, which would hold 3 as
    // 768.
    EXPECT_EQ(real_platform().run_shell_wait("exit 3"), 3);
    // Pipes and built-ins go through the interpreter.
    EXPECT_EQ(real_platform().run_shell_wait(sovex::test::commands::pipe_succeeds), 0);
}

TEST(RealPlatform, RunShellWaitDrainsLargeOutput)
{
    // More than any pipe buffer: a reader that stopped would hang here.
    EXPECT_EQ(real_platform().run_shell_wait(sovex::test::commands::large_output), 0);
}

TEST(RealPlatform, RunShellWaitIsSafeFromTwoThreads)
{
    // Neither command exits with -1, so a result that was never written shows up as a mismatch.
    int first = -1;
    int second = -1;
    // The two statuses differ, so a call that picked up the other's child would be noticed. The
    // result is read only after the join, which keeps the two threads from racing on it.
    std::thread other([&] { second = real_platform().run_shell_wait("exit 5"); });
    first = real_platform().run_shell_wait("exit 4");
    other.join();
    EXPECT_EQ(first, 4);
    EXPECT_EQ(second, 5);
}

TEST(RealPlatform, StartShellReturnsWhileTheCommandStillRuns)
{
    Sandbox sandbox;
    const fs::path go = sandbox.path("go");
    const fs::path done = sandbox.path("done");
    // A start_shell that waited for its command would hang here, because go is written only
    // further down.
    real_platform().start_shell(sovex::test::commands::wait_for_then_create(go, done));
    // The command waits for `go`, which only appears after start_shell returned.
    EXPECT_FALSE(fs::exists(done));
    sandbox.write_file("go", "");
    // Polls up to 300 times, 100 ms apart, so a slow machine gets about 30 seconds while a fast
    // one goes on as soon as the file appears.
    for (int i = 0; i < 300 && !fs::exists(done); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(fs::exists(done));
}

TEST(RealPlatform, EnvironmentRootsAreReadAfreshAndEmptyStaysEmpty)
{
    Sandbox sandbox;
    sandbox.set_env("LOCALAPPDATA", "first");
    EXPECT_EQ(real_platform().env_root(EnvRoot::local_app_data), fs::path("first"));
    // A second value in the same process: a root remembered from the first call would still say
    // "first".
    sandbox.set_env("LOCALAPPDATA", "second");
    EXPECT_EQ(real_platform().env_root(EnvRoot::local_app_data), fs::path("second"));
    // Empty is not the same as absent. On Windows an absent PROGRAMDATA or WINDIR takes a default,
    // but an empty one must stay empty.
    for (const char* name : {"LOCALAPPDATA", "APPDATA", "PROGRAMDATA", "WINDIR"})
        sandbox.set_env(name, "");
    for (const EnvRoot root : {EnvRoot::local_app_data, EnvRoot::app_data, EnvRoot::program_data, EnvRoot::windir})
        EXPECT_TRUE(real_platform().env_root(root).empty()) << sovex::platform::env_root_name(root);
    // Only these two are unset here, since they have no default on either system.
    sandbox.set_env("LOCALAPPDATA", std::nullopt);
    sandbox.set_env("APPDATA", std::nullopt);
    EXPECT_TRUE(real_platform().env_root(EnvRoot::local_app_data).empty());
    EXPECT_TRUE(real_platform().env_root(EnvRoot::app_data).empty());
}

TEST(DriveOf, TakesOnlyALeadingDriveLetter)
{
    // A result is a capital letter and a colon, whatever follows them in the path: "e:\" gives
    // "E:". A digit, a lone letter, a colon in front or a network path gives an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"D:", "D:"},     {"e:\\", "E:"},   {"C:\\Windows", "C:"}, {"z:", "Z:"}, {"", ""},
        {"D", ""},        {"1:", ""},       {"/tmp/x", ""},         {"\\\\server\\share", ""},
        {":D", ""},
    };
    for (const auto& [path, drive] : cases)
        EXPECT_EQ(sovex::platform::drive_of(path), drive) << path;
}

// The drive Windows' own tools are pointed at: the variable when it names a
// drive, else the system's own answer, never a folder.
TEST(RealPlatform, SystemDriveFollowsSystemDrive)
{
    Sandbox sandbox;
    sandbox.set_env("SystemDrive", "d:");
    EXPECT_EQ(real_platform().system_drive(), "D:");
    // The drive need not exist; its name is taken as it is given.
    sandbox.set_env("SystemDrive", "Q:");
    EXPECT_EQ(real_platform().system_drive(), "Q:");
    sandbox.set_env("SystemDrive", std::nullopt);
    // Which drive the system answers with is not fixed, so only its shape is checked. The size is
    // asserted first because fallback[1] is read next.
    const std::string fallback = real_platform().system_drive();
    ASSERT_EQ(fallback.size(), 2u);
    EXPECT_EQ(fallback[1], ':');
    // A value that names no drive must give the same answer as an unset variable.
    for (const char* unusable : {"", "not a drive", "/srv"}) {
        sandbox.set_env("SystemDrive", unusable);
        EXPECT_EQ(real_platform().system_drive(), fallback) << unusable;
    }
}

TEST(RealPlatform, HomeAndTempFollowTheEnvironment)
{
    Sandbox sandbox;
    // Both sides are made canonical because one folder may be reached through links or other
    // spellings. This also demands that the folders exist, as canonical throws otherwise.
    EXPECT_EQ(fs::canonical(real_platform().home_dir()), fs::canonical(sandbox.home()));
    EXPECT_EQ(fs::canonical(real_platform().temp_dir()), fs::canonical(sandbox.path("tmp")));
}

TEST(ReplaceFileContents, WritesAndReplacesWholeFiles)
{
    Sandbox sandbox;
    const fs::path target = sandbox.path("report.txt");
    // The result is an error text, so an empty string means success.
    EXPECT_EQ(sovex::platform::replace_file_contents(target, "first"), "");
    EXPECT_EQ(sovex::test::read_file(target), "first");
    // The content grows from 5 bytes to 100000 and then shrinks to none, so any remainder of an
    // older, longer file would be seen.
    EXPECT_EQ(sovex::platform::replace_file_contents(target, std::string(100000, 'x')), "");
    EXPECT_EQ(sovex::test::read_file(target).size(), 100000u);
    EXPECT_EQ(sovex::platform::replace_file_contents(target, ""), "");
    EXPECT_EQ(sovex::test::read_file(target), "");
}

TEST(ReplaceFileContents, FailureReportsTheReasonAndKeepsTheOldContent)
{
    Sandbox sandbox;
    // Counts only what lies directly in the sandbox's root, which is the parent folder of the
    // target "busy" and so the place checked for leftovers.
    const auto count_entries = [&] {
        int entries = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(sandbox.root()))
            ++entries;
        return entries;
    };
    // A folder in the way: the rename fails after the temporary file was written.
    fs::create_directories(sandbox.path("busy/inside"));
    sandbox.write_file("busy/inside/keep.txt", "kept");
    // Taken after "busy" was made, so any difference at the end comes from the two failed calls.
    const int entries_before = count_entries();
    const std::string error = sovex::platform::replace_file_contents(sandbox.path("busy"), "new");
    EXPECT_NE(error, "");
    EXPECT_EQ(sovex::test::read_file(sandbox.path("busy/inside/keep.txt")), "kept");
    // A parent that does not exist.
    EXPECT_NE(sovex::platform::replace_file_contents(sandbox.path("missing/file.txt"), "new"), "");
    // No temporary file is left in the folder.
    EXPECT_EQ(count_entries(), entries_before);
}

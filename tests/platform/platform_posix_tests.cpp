#include "platform/platform.hpp"
#include "sandbox.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fs = std::filesystem;
using sovex::platform::EnvRoot;
using sovex::platform::PlatformError;
using sovex::platform::real_platform;
using sovex::test::Sandbox;
using ::testing::ElementsAre;

TEST(PosixPlatform, AdministratorIsTheSuperUser)
{
    EXPECT_EQ(real_platform().is_admin(), ::geteuid() == 0);
}

// df's "Avail": what an ordinary user may still write, not the blocks kept for root.
TEST(PosixPlatform, FreeSpaceIsWhatTheUserMayStillWrite)
{
    struct statvfs info {};
    ASSERT_EQ(::statvfs("/", &info), 0);
    const auto disk = real_platform().get_disk_usage();
    const std::uint64_t available = std::uint64_t(info.f_bavail) * info.f_frsize;
    // The file system may change between the two calls: a megabyte of slack.
    EXPECT_LE(disk.free, available + (1u << 20));
    EXPECT_GE(disk.free + (1u << 20), available);
}

TEST(PosixPlatform, AbsentVariablesGiveNoRootAndNoWindowsDefault)
{
    Sandbox sandbox;
    for (const char* name : {"LOCALAPPDATA", "APPDATA", "PROGRAMDATA", "WINDIR", "SystemDrive"})
        sandbox.set_env(name, std::nullopt);
    for (const EnvRoot root : {EnvRoot::local_app_data, EnvRoot::app_data, EnvRoot::program_data, EnvRoot::windir,
                               EnvRoot::system_drive})
        EXPECT_TRUE(real_platform().env_root(root).empty()) << sovex::platform::env_root_name(root);
    sandbox.set_env("TMPDIR", std::nullopt);
    EXPECT_EQ(real_platform().temp_dir(), fs::path("/tmp"));
    sandbox.set_env("HOME", std::nullopt);
    EXPECT_TRUE(real_platform().home_dir().is_absolute());  // from the user database
}

TEST(PosixPlatform, HomeDirsHoldTheAccountsHomeWhereverHomePoints)
{
    Sandbox sandbox;  // HOME now names a folder of the sandbox
    const passwd* account = ::getpwuid(::geteuid());
    ASSERT_TRUE(account && account->pw_dir && *account->pw_dir);
    const fs::path own = account->pw_dir;
    ASSERT_NE(own, sandbox.home());
    EXPECT_THAT(real_platform().home_dirs(), ElementsAre(sandbox.home(), own));
    sandbox.set_env("HOME", own.string());
    EXPECT_THAT(real_platform().home_dirs(), ElementsAre(own));
    sandbox.set_env("HOME", "");
    EXPECT_THAT(real_platform().home_dirs(), ElementsAre(own));
    sandbox.set_env("HOME", std::nullopt);
    EXPECT_THAT(real_platform().home_dirs(), ElementsAre(own));
}

TEST(PosixPlatform, EmptyingTheTrashRemovesItsContentButNeverFollowsLinks)
{
    Sandbox sandbox;
    sandbox.write_file("outside/precious/keep.txt", "keep");
    sandbox.write_file("data/Trash/files/old.txt", "x");
    sandbox.write_file("data/Trash/files/folder/deep/nested.bin", "xyz");
    sandbox.write_file("data/Trash/info/old.txt.trashinfo", "[Trash Info]");
    sandbox.write_file("data/Trash/directorysizes", "3 0 folder");
    fs::create_directory_symlink(sandbox.path("outside/precious"), sandbox.path("data/Trash/files/link"));
    fs::create_directory_symlink(sandbox.path("outside"), sandbox.path("data/Trash/files/folder/deep/up"));

    EXPECT_TRUE(real_platform().empty_recycle_bin());
    EXPECT_TRUE(fs::is_empty(sandbox.path("data/Trash/files")));
    EXPECT_TRUE(fs::is_empty(sandbox.path("data/Trash/info")));
    EXPECT_FALSE(fs::exists(sandbox.path("data/Trash/directorysizes")));
    EXPECT_EQ(sovex::test::read_file(sandbox.path("outside/precious/keep.txt")), "keep");
}

TEST(PosixPlatform, TrashFallsBackToTheHomeFolder)
{
    Sandbox sandbox;
    sandbox.set_env("XDG_DATA_HOME", std::nullopt);
    sandbox.write_file("home/.local/share/Trash/files/a", "a");
    sandbox.write_file("data/Trash/files/untouched", "b");
    EXPECT_TRUE(real_platform().empty_recycle_bin());
    EXPECT_TRUE(fs::is_empty(sandbox.path("home/.local/share/Trash/files")));
    EXPECT_TRUE(fs::exists(sandbox.path("data/Trash/files/untouched")));

    // A missing Trash is an empty one.
    fs::remove_all(sandbox.path("home/.local"));
    EXPECT_TRUE(real_platform().empty_recycle_bin());
}

TEST(PosixPlatform, TrashThatIsALinkIsNotEntered)
{
    Sandbox sandbox;
    sandbox.write_file("outside/keep.txt", "keep");
    fs::create_directories(sandbox.path("data/Trash"));
    fs::create_directory_symlink(sandbox.path("outside"), sandbox.path("data/Trash/files"));
    EXPECT_FALSE(real_platform().empty_recycle_bin());
    EXPECT_TRUE(fs::exists(sandbox.path("outside/keep.txt")));
}

TEST(PosixPlatform, CommandsThatCannotStartAreErrors)
{
    Sandbox sandbox;
    sandbox.set_env("PATH", sandbox.path("empty-path").string());
    EXPECT_THROW(real_platform().open_url("https://example.invalid/"), PlatformError);
    // A command that the shell cannot find is the command's failure, not the shell's.
    EXPECT_EQ(real_platform().run_shell_wait("no-such-command-here"), 127);
}

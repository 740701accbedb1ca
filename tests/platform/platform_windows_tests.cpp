#include "platform/platform.hpp"
#include "sandbox.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdlib>
#include <cwctype>
#include <fstream>

namespace fs = std::filesystem;
using sovex::platform::EnvRoot;
using sovex::platform::PlatformError;
using sovex::platform::real_platform;
using sovex::test::Sandbox;
using ::testing::ElementsAre;

TEST(WindowsPlatform, AbsentVariablesTakeTheWindowsDefaults)
{
    Sandbox sandbox;
    for (const char* name : {"LOCALAPPDATA", "APPDATA", "PROGRAMDATA", "WINDIR", "SystemDrive", "TMP", "TEMP"})
        sandbox.set_env(name, std::nullopt);
    EXPECT_EQ(real_platform().env_root(EnvRoot::local_app_data), fs::path());
    EXPECT_EQ(real_platform().env_root(EnvRoot::app_data), fs::path());
    EXPECT_EQ(real_platform().env_root(EnvRoot::program_data), fs::path(L"C:\\ProgramData"));
    EXPECT_EQ(real_platform().env_root(EnvRoot::windir), fs::path(L"C:\\Windows"));
    EXPECT_EQ(real_platform().env_root(EnvRoot::system_drive), fs::path(L"C:"));
    EXPECT_EQ(real_platform().temp_dir(), fs::path());  // never the profile or the Windows folder
}

TEST(WindowsPlatform, HomeDirsHoldTheShellsProfileWhereverUserProfilePoints)
{
    Sandbox sandbox;  // USERPROFILE now names a folder of the sandbox
    sandbox.set_env("HOMEDRIVE", std::nullopt);
    sandbox.set_env("HOMEPATH", std::nullopt);
    wchar_t* folder = nullptr;
    ASSERT_TRUE(SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Profile, KF_FLAG_DONT_VERIFY, nullptr, &folder)));
    const fs::path own(folder);
    ::CoTaskMemFree(folder);
    ASSERT_FALSE(own.empty());
    ASSERT_NE(own, sandbox.home());
    EXPECT_THAT(real_platform().home_dirs(), ElementsAre(sandbox.home(), own));

    // The same folder spelled in other letter case is one folder.
    std::wstring shouted = own.native();
    for (wchar_t& c : shouted)
        c = wchar_t(std::towupper(c));
    sandbox.set_env("USERPROFILE", sovex::platform::path_to_utf8(shouted));
    EXPECT_THAT(real_platform().home_dirs(), ElementsAre(fs::path(shouted)));
    sandbox.set_env("USERPROFILE", "");
    EXPECT_THAT(real_platform().home_dirs(), ElementsAre(own));
}

TEST(WindowsPlatform, DiskUsageMeasuresTheDriveNamedBySystemDrive)
{
    Sandbox sandbox;
    sandbox.set_env("SystemDrive", "C:");
    const auto c_drive = real_platform().get_disk_usage();
    EXPECT_GT(c_drive.total, 0u);
    EXPECT_EQ(c_drive.used + c_drive.free, c_drive.total);
    sandbox.set_env("SystemDrive", "Q:");  // no such drive
    EXPECT_THROW(real_platform().get_disk_usage(), PlatformError);
}

TEST(WindowsPlatform, AdministratorCheckAnswers)
{
    // Wine runs every program as an administrator; elsewhere either answer is fine.
    const bool admin = real_platform().is_admin();
    if (sovex::platform::is_wine()) {
        EXPECT_TRUE(admin);
    }
}

TEST(WindowsPlatform, InterpreterBuiltInsAndStatuses)
{
    EXPECT_EQ(real_platform().run_shell_wait("cmd /c exit 7"), 7);
    EXPECT_NE(real_platform().run_shell_wait("no-such-command-here"), 0);
}

TEST(WindowsPlatform, EmptiesTheRecycleBinOnlyUnderWine)
{
    // On a real Windows machine this would empty the user's own bin.
    if (!sovex::platform::is_wine())
        GTEST_SKIP() << "only under Wine, whose bin is the sandboxed Linux Trash";
    const char* data_home = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(data_home, nullptr);
    ASSERT_NE(std::string(data_home).find("test-sandbox"), std::string::npos) << "Wine's Trash must be sandboxed";
    // Wine shows the Linux root as drive Z:.
    const fs::path trash = fs::path("Z:" + std::string(data_home)) / "Trash";
    fs::create_directories(trash / "files");
    fs::create_directories(trash / "info");
    {
        std::ofstream(trash / "files" / "old.txt") << "old";
        std::ofstream(trash / "info" / "old.txt.trashinfo") << "[Trash Info]\nPath=/tmp/old.txt\nDeletionDate=2026-01-01T10:00:00\n";
    }
    EXPECT_TRUE(real_platform().empty_recycle_bin());
    EXPECT_FALSE(fs::exists(trash / "files" / "old.txt"));
}

// A program started by the test under a browser's name, its case changed, and
// held suspended: it is in the process list but runs nothing, and the test
// ends it (by its own handle) before going.
TEST(WindowsPlatform, ABrowsersProgramIsFoundByNameWhateverItsCase)
{
    using sovex::platform::Browser;
    Sandbox sandbox;
    wchar_t own[MAX_PATH] {};
    ASSERT_GT(::GetModuleFileNameW(nullptr, own, MAX_PATH), 0u);
    const fs::path program = sandbox.path("FireFox.EXE");
    fs::copy_file(own, program);
    std::wstring line = L"\"" + program.wstring() + L"\" --gtest_list_tests";
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    ASSERT_TRUE(::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                                 nullptr, &startup, &process));
    const fs::path profile = sandbox.path("profile");
    const auto firefox = real_platform().running_browsers({{Browser::firefox, profile}});
    const auto none = real_platform().running_browsers({});
    ::TerminateProcess(process.hProcess, 0);
    ::WaitForSingleObject(process.hProcess, 10000);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    EXPECT_THAT(firefox, ElementsAre(Browser::firefox));
    EXPECT_TRUE(none.empty());
}

// Windows spellings of a root, through the engine: refused before anything is
// opened, and (under Wine, which can mount a drive on a folder of the
// sandbox) refused by identity when the spelling cannot tell.
#include "engine_fixture.hpp"
#include "wine_unix.hpp"

#include <gmock/gmock.h>

#include <windows.h>

#include <chrono>
#include <memory>
#include <thread>

namespace fs = std::filesystem;
using namespace sovex;
using namespace sovex::test;
using ::testing::ElementsAre;

namespace {

const std::string ROOT_REFUSAL = " reason=reason_root";

// Walks `target` with a visitor that ends the walk at the first file, so a
// check that fails shows as one file produced, never as a walk of a drive.
std::size_t files_produced(const CleanerEngine& engine, const fs::path& target)
{
    std::size_t produced = 0;
    engine.iter_target_files({"label", target, TargetMode::all}, [&](const TargetFile& found) {
        ++produced;
        throw std::runtime_error("walked into " + text(found.path()));
    });
    return produced;
}

class RootSpellingSafetyTest : public EngineTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RootSpellingSafetyTest, TheEngineRefusesItUnopened)
{
    EXPECT_EQ(files_produced(engine, platform::path_from_utf8(GetParam())), 0u);
    EXPECT_THAT(logged, ElementsAre("log_target_refused path=" + std::string(GetParam()) + ROOT_REFUSAL));
}

INSTANTIATE_TEST_SUITE_P(SystemDrive, RootSpellingSafetyTest,
                         ::testing::Values(R"(C:\)", R"(\\?\C:\)", R"(\\.\C:\)", "//?/C:/", R"(\\?\C:)",
                                           R"(C:\windows\..)", R"(\\?\C:\windows\system32\..\..)"));

// A drive letter of this Wine prefix mapped onto a folder, which makes that
// folder a volume root as mounting a volume there does on Windows. The
// mapping is removed again when this goes.
class WineDrive final {
public:
    explicit WineDrive(const fs::path& folder) : folder_(folder)
    {
        // Wine names C:\ as <prefix>/dosdevices/c:/.
        const fs::path drive_c = platform::path_from_utf8(wine_unix_path(L"C:\\"));
        const std::string folder_unix = wine_unix_path(folder);
        const DWORD used = ::GetLogicalDrives();
        for (wchar_t letter = L'P'; letter <= L'Y' && !letter_; ++letter) {
            if (!(used & (1u << (letter - L'A'))))
                letter_ = letter;
        }
        if (drive_c.empty() || folder_unix.empty() || !letter_)
            return;
        const std::string link = platform::path_to_utf8(drive_c.parent_path().parent_path())
            + "/" + char(letter_ - L'A' + 'a') + ":";
        const std::wstring root = std::wstring(1, letter_) + L":\\";
        if (!run_unix(L"Z:\\bin\\ln", L"ln -s " + unix_argument(folder_unix) + L" " + unix_argument(link),
                      [&] { return ::GetFileAttributesW(root.c_str()) != INVALID_FILE_ATTRIBUTES; }))
            return;
        link_ = link;
        // Wine reads its drive list afresh at most once a second.
        for (int attempt = 0; attempt < 60 && !mapped_; ++attempt) {
            mapped_ = names_folder_as_root(folder);
            if (!mapped_)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    WineDrive(const WineDrive&) = delete;
    WineDrive& operator=(const WineDrive&) = delete;
    ~WineDrive()
    {
        if (link_.empty())
            return;
        const std::wstring root = std::wstring(1, letter_) + L":\\";
        run_unix(L"Z:\\bin\\rm", L"rm -f " + unix_argument(link_),
                 [&] { return ::GetFileAttributesW(root.c_str()) == INVALID_FILE_ATTRIBUTES; });
        // Wine's own list of drives lags up to a second behind; until it
        // forgets the letter, a new folder that gets this folder's inode
        // number would be named as that drive's root, in later tests too.
        for (int attempt = 0; attempt < 60 && mapped_ && names_folder_as_root(folder_); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    bool mapped() const { return mapped_; }

private:
    bool names_folder_as_root(const fs::path& folder) const
    {
        const HANDLE handle = ::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return false;
        wchar_t name[8] {};
        const DWORD length = ::GetFinalPathNameByHandleW(handle, name, 8, VOLUME_NAME_DOS);
        ::CloseHandle(handle);
        return length == 7 && std::wstring_view(name, 7) == L"\\\\?\\" + std::wstring(1, letter_) + L":\\";
    }

    fs::path folder_;
    wchar_t letter_ = 0;
    std::string link_;
    bool mapped_ = false;
};

struct MountedSpelling {
    const char* name;
    std::wstring (*spell)(const std::wstring& folder);
    friend void PrintTo(const MountedSpelling& row, std::ostream* out) { *out << row.name; }
};

const MountedSpelling MOUNTED_SPELLINGS[] = {
    {"Plain", [](const std::wstring& folder) { return folder; }},
    {"Verbatim", [](const std::wstring& folder) { return L"\\\\?\\" + folder; }},
    {"Device", [](const std::wstring& folder) { return L"\\\\.\\" + folder; }},
    {"DotDotBackToIt", [](const std::wstring& folder) { return folder + L"\\sub\\.."; }},
    {"TrailingDot", [](const std::wstring& folder) { return folder + L"\\."; }},
};

class MountedFolderSafetyTest : public EngineTest, public ::testing::WithParamInterface<MountedSpelling> {
protected:
    void SetUp() override
    {
        if (!platform::is_wine())
            GTEST_SKIP() << "only Wine can mount a drive on a folder of the sandbox";
        file("drive/precious.txt");
        drive_ = std::make_unique<WineDrive>(sandbox.path("drive"));
        ASSERT_TRUE(drive_->mapped()) << "Wine did not take the sandbox folder as a drive";
    }

    std::unique_ptr<WineDrive> drive_;  // ends before the sandbox does
};

TEST_P(MountedFolderSafetyTest, TheWalkRefusesTheVolumeRootItOpened)
{
    const fs::path target = GetParam().spell(sandbox.path("drive").native());
    EXPECT_EQ(files_produced(engine, target), 0u);
    EXPECT_THAT(logged, ElementsAre("log_target_refused path=" + platform::path_to_utf8(target) + ROOT_REFUSAL));
}

INSTANTIATE_TEST_SUITE_P(Spellings, MountedFolderSafetyTest, ::testing::ValuesIn(MOUNTED_SPELLINGS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

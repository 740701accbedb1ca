// What a file costs the Windows remover in system calls, counted at the test
// executable's import table over a clean of many files in one folder.
#include "engine_fixture.hpp"
#include "import_patch_windows.hpp"

#include <windows.h>
#include <winternl.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <string>

using namespace sovex;
using namespace sovex::test;

namespace {

constexpr std::size_t SLOTS = 32;
std::atomic<bool> counting {false};
std::array<std::atomic<std::uint64_t>, SLOTS> calls {};
std::array<void*, SLOTS> originals {};
std::array<const char*, SLOTS> names {};

template <std::size_t Slot, typename Function>
struct Counter;

template <std::size_t Slot, typename Result, typename... Arguments>
struct Counter<Slot, Result (*)(Arguments...)> {
    static Result call(Arguments... arguments)
    {
        if (counting.load(std::memory_order_relaxed))
            calls[Slot].fetch_add(1, std::memory_order_relaxed);
        return reinterpret_cast<Result (*)(Arguments...)>(originals[Slot])(arguments...);
    }
};

template <std::size_t Slot, typename Function>
ImportPatch::Entry counted(const char* name)
{
    static_assert(Slot < SLOTS);
    names[Slot] = name;
    return {name, reinterpret_cast<void*>(&Counter<Slot, Function>::call), &originals[Slot]};
}

#define COUNTED(slot, function) counted<slot, decltype(&::function)>(#function)

// Every call on files, handles or volumes that the core could make; those the
// executable does not import are left out by the patch.
std::vector<ImportPatch::Entry> file_calls()
{
    return {COUNTED(0, NtCreateFile), COUNTED(1, NtOpenFile), COUNTED(2, NtQueryInformationFile),
            COUNTED(3, NtSetInformationFile), COUNTED(4, NtClose), COUNTED(5, NtQueryVolumeInformationFile),
            COUNTED(6, NtFsControlFile), COUNTED(7, NtDeviceIoControlFile), COUNTED(8, CloseHandle),
            COUNTED(9, CreateFileW), COUNTED(10, SetFileInformationByHandle), COUNTED(11, GetFileInformationByHandle),
            COUNTED(12, GetFileInformationByHandleEx), COUNTED(13, GetFinalPathNameByHandleW),
            COUNTED(14, DeleteFileW), COUNTED(15, RemoveDirectoryW), COUNTED(16, MoveFileExW),
            COUNTED(17, GetFileAttributesW), COUNTED(18, SetFileAttributesW), COUNTED(19, GetFileSizeEx),
            COUNTED(20, GetFileType), COUNTED(21, ReadFile), COUNTED(22, WriteFile), COUNTED(23, DeviceIoControl),
            COUNTED(24, GetVolumeInformationW), COUNTED(25, GetVolumeInformationByHandleW),
            COUNTED(26, GetFullPathNameW), COUNTED(27, DuplicateHandle), COUNTED(28, FlushFileBuffers),
            COUNTED(29, SetEndOfFile), COUNTED(30, CreateHardLinkW), COUNTED(31, FindFirstFileW)};
}

class RemovalCallsTest : public EngineTest {
protected:
    void SetUp() override
    {
        for (std::atomic<std::uint64_t>& count : calls)
            count = 0;
    }
};

TEST_F(RemovalCallsTest, EachFileCostsAFewCallsAtMost)
{
    constexpr std::uint64_t FILES = 200;
    for (std::uint64_t i = 0; i < FILES; ++i)
        file("tmp/f" + std::to_string(1000 + i), "12345");
    CleanReport report;
    {
        const ImportPatch patch(file_calls());
        ASSERT_TRUE(patch.patched("NtCreateFile") && patch.patched("CloseHandle"))
            << "the core no longer opens and closes files through these calls; count the ones it uses";
        // From the end of the first file to the end of the last: the folder's
        // own open and the first file's probing for POSIX semantics are left out.
        report = engine.clean({Section::windows_core}, options, [](std::uint64_t current, std::uint64_t, const std::string&,
                                                          const std::string&) { counting = current < FILES; });
        counting = false;
    }
    ASSERT_EQ(report.removed_files, FILES);

    const double files = double(FILES - 1);
    std::uint64_t total = 0;
    std::string each;
    for (std::size_t slot = 0; slot < SLOTS; ++slot) {
        if (const std::uint64_t count = calls[slot]; count > 0) {
            total += count;
            char share[64];
            std::snprintf(share, sizeof share, " %s %.2f", names[slot], double(count) / files);
            each += share;
        }
    }
    const double per_file = double(total) / files;
    std::printf("Removal calls per file%s: %.2f (%s )\n", platform::is_wine() ? " under Wine" : "", per_file,
                each.c_str());
    EXPECT_GE(calls[8] + calls[4], FILES - 1) << "a file's handle was not closed, or the count missed it";
    // Under Wine a fifth call, the handle's name, refuses a Unix link that
    // Wine opened as its target; Windows opens the link itself.
    EXPECT_LE(per_file, platform::is_wine() ? 5.0 : 4.0) << each;
}

}  // namespace

#pragma once
// Counts the calls on files, handles and folders that the core makes through
// the test executable's import table, function by function, while `counting`
// is set. One count at a time: the tables are shared by the whole executable.
#include "import_patch_windows.hpp"

#include <windows.h>
#include <winternl.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace sovex::test::call_counts {

inline constexpr std::size_t SLOTS = 40;
inline std::atomic<bool> counting {false};
inline std::array<std::atomic<std::uint64_t>, SLOTS> calls {};
inline std::array<void*, SLOTS> originals {};
inline std::array<const char*, SLOTS> names {};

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

#define SOVEX_COUNTED(slot, function) counted<slot, decltype(&::function)>(#function)

// Slots of the calls a test checks by name.
inline constexpr std::size_t NT_CLOSE = 4;
inline constexpr std::size_t CLOSE_HANDLE = 8;

// Declared by the DDK, not by MinGW's winternl.h.
using NtQueryDirectoryFileCall = NTSTATUS(NTAPI*)(HANDLE, HANDLE, PVOID, PVOID, PIO_STATUS_BLOCK, PVOID, ULONG, ULONG,
                                                  BOOLEAN, PUNICODE_STRING, BOOLEAN);
using NtQueryAttributesFileCall = NTSTATUS(NTAPI*)(POBJECT_ATTRIBUTES, PVOID);

// Every call on files, handles, folders or volumes that the core could make;
// those the executable does not import are left out by the patch.
inline std::vector<ImportPatch::Entry> file_calls()
{
    return {SOVEX_COUNTED(0, NtCreateFile), SOVEX_COUNTED(1, NtOpenFile), SOVEX_COUNTED(2, NtQueryInformationFile),
            SOVEX_COUNTED(3, NtSetInformationFile), SOVEX_COUNTED(4, NtClose),
            SOVEX_COUNTED(5, NtQueryVolumeInformationFile), SOVEX_COUNTED(6, NtFsControlFile),
            SOVEX_COUNTED(7, NtDeviceIoControlFile), SOVEX_COUNTED(8, CloseHandle), SOVEX_COUNTED(9, CreateFileW),
            SOVEX_COUNTED(10, SetFileInformationByHandle), SOVEX_COUNTED(11, GetFileInformationByHandle),
            SOVEX_COUNTED(12, GetFileInformationByHandleEx), SOVEX_COUNTED(13, GetFinalPathNameByHandleW),
            SOVEX_COUNTED(14, DeleteFileW), SOVEX_COUNTED(15, RemoveDirectoryW), SOVEX_COUNTED(16, MoveFileExW),
            SOVEX_COUNTED(17, GetFileAttributesW), SOVEX_COUNTED(18, SetFileAttributesW),
            SOVEX_COUNTED(19, GetFileSizeEx), SOVEX_COUNTED(20, GetFileType), SOVEX_COUNTED(21, ReadFile),
            SOVEX_COUNTED(22, WriteFile), SOVEX_COUNTED(23, DeviceIoControl), SOVEX_COUNTED(24, GetVolumeInformationW),
            SOVEX_COUNTED(25, GetVolumeInformationByHandleW), SOVEX_COUNTED(26, GetFullPathNameW),
            SOVEX_COUNTED(27, DuplicateHandle), SOVEX_COUNTED(28, FlushFileBuffers), SOVEX_COUNTED(29, SetEndOfFile),
            SOVEX_COUNTED(30, CreateHardLinkW), SOVEX_COUNTED(31, FindFirstFileW), SOVEX_COUNTED(32, FindFirstFileExW),
            SOVEX_COUNTED(33, FindNextFileW), SOVEX_COUNTED(34, FindClose), counted<35, NtQueryDirectoryFileCall>("NtQueryDirectoryFile"),
            SOVEX_COUNTED(36, GetFileAttributesExW), SOVEX_COUNTED(37, GetDiskFreeSpaceExW),
            SOVEX_COUNTED(38, GetLongPathNameW), counted<39, NtQueryAttributesFileCall>("NtQueryAttributesFile")};
}

#undef SOVEX_COUNTED

inline void reset()
{
    for (std::atomic<std::uint64_t>& count : calls)
        count = 0;
}

// All counted calls, and " name calls (share)" for each function called,
// `share` its calls divided by `per`.
struct Tally {
    std::uint64_t total = 0;
    std::string each;
};

inline Tally tally(double per)
{
    Tally result;
    for (std::size_t slot = 0; slot < SLOTS; ++slot) {
        if (const std::uint64_t count = calls[slot]; count > 0) {
            result.total += count;
            char share[96];
            std::snprintf(share, sizeof share, " %s %llu (%.3f)", names[slot], static_cast<unsigned long long>(count),
                          double(count) / per);
            result.each += share;
        }
    }
    return result;
}

}  // namespace sovex::test::call_counts

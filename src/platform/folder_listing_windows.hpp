#pragma once
// How the Windows walk and the lookups beside it list a folder by handle and
// tell where an open folder is.

#include "platform/windows_files.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace sovex::platform::windows_files {

// A drive or volume root, by the opened object's own name on its volume.
inline bool is_volume_root(HANDLE folder)
{
    wchar_t name[4] {};
    return ::GetFinalPathNameByHandleW(folder, name, 4, VOLUME_NAME_NONE | FILE_NAME_NORMALIZED) == 1
        && name[0] == L'\\';
}

// Calls `entry(name, attributes, size, file index, last write, change time)`
// for each entry but "." and ".." (times in FILETIME ticks);
// returns the error that ended the listing, or ERROR_SUCCESS.
template <typename OnEntry>
DWORD list(HANDLE folder, std::vector<char>& buffer, OnEntry&& entry)
{
    FILE_INFO_BY_HANDLE_CLASS kind = FileIdBothDirectoryRestartInfo;
    for (;;) {
        if (!::GetFileInformationByHandleEx(folder, kind, buffer.data(), DWORD(buffer.size()))) {
            const DWORD error = ::GetLastError();
            return error == ERROR_NO_MORE_FILES ? ERROR_SUCCESS : error;
        }
        kind = FileIdBothDirectoryInfo;
        for (std::size_t offset = 0;;) {
            const auto* info = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer.data() + offset);
            const std::wstring_view name(info->FileName, info->FileNameLength / sizeof(wchar_t));
            if (name != L"." && name != L"..")
                entry(name, info->FileAttributes, std::uint64_t(info->EndOfFile.QuadPart),
                      std::uint64_t(info->FileId.QuadPart), std::int64_t(info->LastWriteTime.QuadPart),
                      std::int64_t(info->ChangeTime.QuadPart));
            if (info->NextEntryOffset == 0)
                break;
            offset += info->NextEntryOffset;
        }
    }
}

// The open folder's own path as plain "C:\..." or "\\server\share\...", so
// that parent_path climbs it; empty when it cannot be told.
inline std::filesystem::path final_dos_path(HANDLE folder)
{
    std::wstring final_path(32768, L'\0');
    const DWORD length = ::GetFinalPathNameByHandleW(folder, final_path.data(), DWORD(final_path.size()),
                                                     VOLUME_NAME_DOS | FILE_NAME_NORMALIZED);
    if (length == 0 || length >= final_path.size())
        return {};
    final_path.resize(length);
    if (final_path.starts_with(L"\\\\?\\UNC\\"))
        return std::filesystem::path(L"\\\\" + final_path.substr(8));
    if (final_path.starts_with(L"\\\\?\\"))
        return std::filesystem::path(final_path.substr(4));
    return std::filesystem::path(final_path);
}

}  // namespace sovex::platform::windows_files

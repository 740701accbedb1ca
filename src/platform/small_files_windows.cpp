// The small whole-file reads and writes of the settings file.
#include "platform/platform.hpp"
#include "platform/windows_files.hpp"

#include <algorithm>

namespace sovex::platform {

namespace fs = std::filesystem;
using windows_files::Handle;
using windows_files::last_error_text;
using windows_files::narrow;

std::optional<std::string> read_small_regular_file(const fs::path& path, std::size_t max_bytes)
{
    const Handle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // A console, a pipe or a device is not a disk file; reading it could wait forever.
    BY_HANDLE_FILE_INFORMATION info {};
    if (!file || ::GetFileType(file.get()) != FILE_TYPE_DISK || !windows_files::query(file.get(), info)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || windows_files::size_of(info) > max_bytes)
        return std::nullopt;
    // The file may grow after the query: read one byte past the limit to notice.
    std::string bytes;
    char chunk[65536];
    while (bytes.size() <= max_bytes) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), chunk, DWORD(std::min(sizeof chunk, max_bytes + 1 - bytes.size())), &got, nullptr))
            return std::nullopt;
        if (got == 0)
            break;
        bytes.append(chunk, got);
    }
    if (bytes.size() > max_bytes)
        return std::nullopt;
    return bytes;
}

std::string replace_file_contents(const fs::path& target, std::string_view bytes)
{
    if (target.empty())
        return "no file name";
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(L".");
    std::wstring temp_name;
    Handle file;
    for (unsigned attempt = 0; attempt < 100 && !file; ++attempt) {
        temp_name = (folder / (L"." + target.filename().wstring() + L"." + std::to_wstring(::GetCurrentProcessId())
                               + L"." + std::to_wstring(::GetTickCount64() + attempt) + L".tmp"))
                        .wstring();
        HANDLE handle = ::CreateFileW(temp_name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE)
            file = Handle(handle);
        else if (::GetLastError() != ERROR_FILE_EXISTS)
            return last_error_text(narrow(temp_name));
    }
    if (!file)
        return "cannot create a temporary file in " + narrow(folder.wstring());

    std::string failure;
    for (std::size_t done = 0; done < bytes.size() && failure.empty();) {
        const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        DWORD wrote = 0;
        if (!::WriteFile(file.get(), bytes.data() + done, chunk, &wrote, nullptr))
            failure = last_error_text(narrow(temp_name));
        done += wrote;
    }
    if (failure.empty() && !::FlushFileBuffers(file.get()))
        failure = last_error_text(narrow(temp_name));
    file = Handle();
    if (failure.empty()
        && !::MoveFileExW(temp_name.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        failure = last_error_text(narrow(target.wstring()));
    if (!failure.empty())
        ::DeleteFileW(temp_name.c_str());
    return failure;
}

}  // namespace sovex::platform

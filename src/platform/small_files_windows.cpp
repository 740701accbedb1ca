// The small whole-file reads and writes of the settings file.
#include "platform/platform.hpp"
#include "platform/windows_files.hpp"

#include <algorithm>

namespace sovex::platform {

namespace fs = std::filesystem;
using windows_files::Handle;
using windows_files::last_error_text;
using windows_files::narrow;

SmallFileRead read_small_regular_file(const fs::path& path, std::size_t max_bytes)
{
    using Outcome = SmallFileRead::Outcome;
    const auto failed = [](DWORD code) { return SmallFileRead {Outcome::failed, {}, windows_files::error_text(code)}; };
    // Sharing everything lets other programs go on reading, writing, renaming or deleting the file
    // while it is open here.
    const Handle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        // Saved at once, because the attribute query below can overwrite the thread's last error.
        const DWORD code = ::GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
            return {Outcome::missing, {}, {}};
        // A folder cannot be opened this way; say what it is rather than "access denied".
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return {Outcome::not_regular, {}, {}};
        return failed(code);
    }
    // A console, a pipe or a device is not a disk file; reading it could wait forever.
    BY_HANDLE_FILE_INFORMATION info {};
    // The type is asked before the file information, so that a pipe or console gets its own
    // outcome instead of a failed query.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK)
        return {Outcome::not_regular, {}, {}};
    if (!windows_files::query(file.get(), info))
        return failed(::GetLastError());
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return {Outcome::not_regular, {}, {}};
    if (windows_files::size_of(info) > max_bytes)
        return {Outcome::too_large, {}, {}};
    // The file may grow after the query: read one byte past the limit to notice.
    std::string bytes;
    char chunk[65536];
    while (bytes.size() <= max_bytes) {
        DWORD got = 0;
        // With a limit of 10, the first call asks for 11 bytes. A file of 10 yields 10, then the
        // one-byte request yields 0 and the content is accepted; a file that has grown to 11 ends
        // the loop and is too large.
        if (!::ReadFile(file.get(), chunk, DWORD(std::min(sizeof chunk, max_bytes + 1 - bytes.size())), &got, nullptr))
            return failed(::GetLastError());
        // A successful read of zero bytes is the end of the file.
        if (got == 0)
            break;
        bytes.append(chunk, got);
    }
    if (bytes.size() > max_bytes)
        return {Outcome::too_large, {}, {}};
    return {Outcome::read, std::move(bytes), {}};
}

EntryKind entry_kind(const fs::path& path)
{
    using Kind = EntryKind::Kind;
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = ::GetLastError();
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND
            ? EntryKind {Kind::missing, {}}
            : EntryKind {Kind::failed, windows_files::error_text(code)};
    }
    // Tested before the folder bit, since a junction or a link to a folder carries both and would
    // otherwise be reported as other. The attributes are those of the link, not of its target.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return {Kind::link, {}};
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))
        return {Kind::other, {}};
    return {Kind::regular, {}};
}

bool error_means_file_in_use(int system_error)
{
    // The number must be a Windows error code, not an errno value. The first means another open
    // handle does not share the wanted access, the second that a part of the file is locked.
    return system_error == ERROR_SHARING_VIOLATION || system_error == ERROR_LOCK_VIOLATION;
}

// Returns an empty string on success, else the error text. As the temporary file lies in the
// target's folder, the final step is a rename within one volume, not a copy.
std::string replace_file_contents(const fs::path& target, std::string_view bytes)
{
    if (target.empty())
        return "no file name";
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(L".");
    std::wstring temp_name;
    Handle file;
    for (unsigned attempt = 0; attempt < 100 && !file; ++attempt) {
        // For settings.json in process 1234 at tick 5000 the leaf is .settings.json.1234.5000.tmp.
        // Adding the attempt number gives a new name each round, even when the tick count has not
        // moved.
        temp_name = (folder / (L"." + target.filename().wstring() + L"." + std::to_wstring(::GetCurrentProcessId())
                               + L"." + std::to_wstring(::GetTickCount64() + attempt) + L".tmp"))
                        .wstring();
        // CREATE_NEW fails on an existing name instead of opening it, so no other file is
        // overwritten; only that error leads to another attempt. Share mode 0 keeps others out
        // until the handle is closed.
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
        // WriteFile takes a 32-bit count, so larger input is cut into pieces of at most 1 MiB: 2.5
        // MiB takes three writes when each is complete.
        const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        DWORD wrote = 0;
        if (!::WriteFile(file.get(), bytes.data() + done, chunk, &wrote, nullptr))
            failure = last_error_text(narrow(temp_name));
        done += wrote;
    }
    // Flushed before the move, so that the target's name is not given to data still waiting in the
    // cache.
    if (failure.empty() && !::FlushFileBuffers(file.get()))
        failure = last_error_text(narrow(temp_name));
    // The assignment swaps the handles, and the temporary object closes the old one at the end of
    // this statement. This must come before the move and the delete, which the unshared open
    // handle would block.
    file = Handle();
    if (failure.empty()
        && !::MoveFileExW(temp_name.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        failure = last_error_text(narrow(target.wstring()));
    // The failure text is already built, so this call cannot disturb the error it reports. The old
    // target stays in place when a step before the move fails.
    if (!failure.empty())
        ::DeleteFileW(temp_name.c_str());
    return failure;
}

}  // namespace sovex::platform

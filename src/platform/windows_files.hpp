#pragma once
// What the Windows walk and remover share: handles that close themselves,
// relative NtCreateFile opens and the questions both ask of an open object.

#include "platform/file_tree.hpp"
#include "platform/folder_chain.hpp"
#include "platform/platform.hpp"

#include <windows.h>
#include <winternl.h>

#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace sovex::platform::windows_files {

// MinGW declares FileDispositionInfoEx only for newer targets; its value is fixed.
inline constexpr auto FILE_DISPOSITION_INFO_EX_CLASS = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
struct DispositionEx {
    DWORD flags;
};
inline constexpr DWORD DISPOSITION_DELETE = 0x1;
inline constexpr DWORD DISPOSITION_POSIX_SEMANTICS = 0x2;

// What RtlNtStatusToDosError makes of STATUS_STOPPED_ON_SYMLINK (OBJ_DONT_REPARSE met a link).
inline constexpr DWORD ERROR_STOPPED_ON_LINK = 1281;

inline constexpr ULONG SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
inline constexpr ACCESS_MASK LIST_ACCESS = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
inline constexpr ULONG FOLDER_OPTIONS
    = FILE_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_REPARSE_POINT | FILE_OPEN_FOR_BACKUP_INTENT;

class Handle final {
public:
    explicit Handle(HANDLE handle = nullptr) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Handle& operator=(Handle&& other) noexcept
    {
        std::swap(handle_, other.handle_);
        return *this;
    }
    ~Handle()
    {
        if (handle_)
            ::CloseHandle(handle_);
    }
    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    HANDLE handle_;
};

// UTF-8 to UTF-16 and back: the one converter of the Windows side.
inline std::wstring widen(std::string_view text)
{
    if (text.empty())
        return {};
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(std::size_t(size > 0 ? size : 0), L'\0');
    if (size > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), size);
    return wide;
}

inline std::string narrow(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(std::size_t(size > 0 ? size : 0), '\0');
    if (size > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

// The system's text for `code`, from its own message table or, given one,
// from `library`'s; empty when neither has one. Without the line end.
inline std::wstring system_message(DWORD code, HMODULE library = nullptr)
{
    wchar_t* buffer = nullptr;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS
                        | (library ? FORMAT_MESSAGE_FROM_HMODULE : FORMAT_MESSAGE_FROM_SYSTEM);
    const DWORD length
        = ::FormatMessageW(flags, library, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring message = length && buffer ? std::wstring(buffer, length) : std::wstring();
    if (buffer)
        ::LocalFree(buffer);
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' '))
        message.pop_back();
    return message;
}

inline std::string error_text(DWORD code)
{
    const std::wstring message = system_message(code);
    if (message.empty())
        return "Windows error " + std::to_string(code);
    return path_to_utf8(std::filesystem::path(message)) + " (" + std::to_string(code) + ")";
}

// "what: the system's text for the last error".
inline std::string last_error_text(std::string_view what)
{
    return std::string(what) + ": " + error_text(::GetLastError());
}

inline std::string failure(const std::filesystem::path& path, DWORD code)
{
    return path_to_utf8(path) + ": " + error_text(code);
}

// A folder that cannot be entered for one of these reasons is passed over.
inline bool passable_open_error(DWORD code)
{
    switch (code) {
    case ERROR_ACCESS_DENIED:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_SHARING_VIOLATION:
    case ERROR_DIRECTORY:
    case ERROR_DELETE_PENDING:
    case ERROR_CANT_ACCESS_FILE:
    case ERROR_STOPPED_ON_LINK:
    case ERROR_CANT_RESOLVE_FILENAME:
        return true;
    default:
        return false;
    }
}

// `name` relative to the folder `parent`. With `no_reparse` no reparse point is
// followed, the last name included; without it, only its own links are.
inline Handle open_relative(HANDLE parent, std::wstring_view name, ACCESS_MASK access, ULONG options, bool no_reparse,
                            DWORD& error, ULONG share = SHARE_ALL)
{
    // Systems before Windows 10 1709 refuse OBJ_DONT_REPARSE; FILE_OPEN_REPARSE_POINT still guards the last name.
    static std::atomic<ULONG> dont_reparse {OBJ_DONT_REPARSE};
    // Wine lists Unix names as they are, backslashes included; opened, such a
    // name would be a path (and not found would pass for gone).
    if (name.find(L'\\') != std::wstring_view::npos) {
        error = ERROR_INVALID_NAME;
        return Handle();
    }
    UNICODE_STRING text {};
    text.Buffer = const_cast<wchar_t*>(name.data());
    text.Length = USHORT(name.size() * sizeof(wchar_t));
    text.MaximumLength = text.Length;
    const ULONG attributes = no_reparse ? dont_reparse.load(std::memory_order_relaxed) : 0;
    OBJECT_ATTRIBUTES object {};
    InitializeObjectAttributes(&object, &text, attributes, parent, nullptr);
    IO_STATUS_BLOCK io {};
    HANDLE handle = nullptr;
    const NTSTATUS status = ::NtCreateFile(&handle, access, &object, &io, nullptr, 0, share, FILE_OPEN,
                                           options | (no_reparse ? FILE_OPEN_REPARSE_POINT : 0), nullptr, 0);
    if (status >= 0) {
        error = ERROR_SUCCESS;
        return Handle(handle);
    }
    if (status == NTSTATUS(0xC000000D) && attributes == OBJ_DONT_REPARSE) {
        dont_reparse.store(0, std::memory_order_relaxed);
        return open_relative(parent, name, access, options, no_reparse, error, share);
    }
    error = status == NTSTATUS(0xC0000056) ? ERROR_DELETE_PENDING : ::RtlNtStatusToDosError(status);
    return Handle();
}

inline Handle open_folder_by_path(const std::filesystem::path& path, DWORD& error)
{
    Handle handle(::CreateFileW(path.c_str(), LIST_ACCESS, SHARE_ALL, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    error = handle ? ERROR_SUCCESS : ::GetLastError();
    return handle;
}

inline bool query(HANDLE handle, BY_HANDLE_FILE_INFORMATION& info)
{
    return ::GetFileInformationByHandle(handle, &info) != FALSE;
}

inline FileId id_of(const BY_HANDLE_FILE_INFORMATION& info)
{
    return {info.dwVolumeSerialNumber, (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

inline std::uint64_t size_of(const BY_HANDLE_FILE_INFORMATION& info)
{
    return (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

// Size of the regular file a link (or other reparse point) leads to.
inline std::optional<std::uint64_t> linked_size(HANDLE folder, std::wstring_view name)
{
    DWORD error = 0;
    const Handle file = open_relative(folder, name, FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                      FILE_NON_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT, false, error);
    BY_HANDLE_FILE_INFORMATION info {};
    if (!file || !query(file.get(), info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    return size_of(info);
}

// The last write of an open file in FILETIME ticks (100 ns since 1601);
// nullopt when it cannot be read.
inline std::optional<std::int64_t> last_write(HANDLE file)
{
    FILE_BASIC_INFO info {};
    if (!::GetFileInformationByHandleEx(file, FileBasicInfo, &info, sizeof info))
        return std::nullopt;
    return std::int64_t(info.LastWriteTime.QuadPart);
}

inline constexpr std::int64_t TICKS_PER_SECOND = 10'000'000;
inline constexpr std::int64_t TICKS_1970 = 116'444'736'000'000'000;  // FILETIME ticks from 1601 to 1970

// A change limit in seconds since 1970 as FILETIME ticks, to compare with
// what listings and handles give without converting each file's.
inline std::int64_t filetime_limit(std::int64_t newest_change)
{
    if (newest_change == NO_CHANGE_LIMIT)
        return NO_CHANGE_LIMIT;
    return newest_change * TICKS_PER_SECOND + TICKS_1970;
}

// FILETIME ticks as nanoseconds since 1970.
inline std::int64_t unix_nanoseconds(std::int64_t ticks)
{
    return (ticks - TICKS_1970) * (NS_PER_SECOND / TICKS_PER_SECOND);
}

// The last write (what the age filter reads) and the change time of an entry, from FILETIME ticks.
inline ChangeTimes change_times(std::int64_t last_write, std::int64_t change)
{
    return {unix_nanoseconds(last_write), unix_nanoseconds(change)};
}

// The object's own path on its volume, such as \Users\me\x; empty when it cannot be told.
inline std::wstring volume_path(HANDLE handle)
{
    alignas(FILE_NAME_INFO) char buffer[sizeof(FILE_NAME_INFO) + 32768 * sizeof(wchar_t)];
    if (!::GetFileInformationByHandleEx(handle, FileNameInfo, buffer, sizeof buffer))
        return {};
    const auto* info = reinterpret_cast<const FILE_NAME_INFO*>(buffer);
    return std::wstring(info->FileName, info->FileNameLength / sizeof(wchar_t));
}

inline bool is_plain_folder(DWORD attributes)
{
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// What FolderChain needs of Windows: handles, relative opens that follow no
// reparse point, and no way up (a handle has no ".." to open).
struct ChainOs {
    class Handle final {
    public:
        Handle() = default;
        explicit Handle(windows_files::Handle handle) : handle_(std::move(handle)) {}
        bool valid() const { return bool(handle_); }
        HANDLE get() const { return handle_.get(); }

    private:
        windows_files::Handle handle_;
    };
    using Error = DWORD;

    static Handle open_top(const wchar_t* path, DWORD& error) { return Handle(open_folder_by_path(path, error)); }
    static Handle open_child(const Handle& parent, const wchar_t* name, DWORD& error)
    {
        return Handle(open_relative(parent.get(), name, LIST_ACCESS, FOLDER_OPTIONS, true, error));
    }
    static Handle open_parent(const Handle&, DWORD& error)
    {
        error = ERROR_NOT_SUPPORTED;
        return Handle();
    }
    static bool id_of(const Handle& folder, FileId& id)
    {
        BY_HANDLE_FILE_INFORMATION info {};
        if (!query(folder.get(), info) || !is_plain_folder(info.dwFileAttributes))
            return false;
        id = windows_files::id_of(info);
        return true;
    }
    static ChainFailure classify(DWORD error)
    {
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_DELETE_PENDING)
            return ChainFailure::gone;
        return error == ERROR_STOPPED_ON_LINK || error == ERROR_DIRECTORY ? ChainFailure::replaced : ChainFailure::error;
    }
    static bool out_of_handles(DWORD error) { return error == ERROR_TOO_MANY_OPEN_FILES || error == ERROR_NO_SYSTEM_RESOURCES; }
    static std::string failure_text(const std::filesystem::path& path, DWORD error) { return failure(path, error); }
};

using WindowsFolderChain = FolderChain<ChainOs>;

}  // namespace sovex::platform::windows_files

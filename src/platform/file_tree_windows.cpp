// Windows walk: every folder below a top folder is opened relative to its
// parent's handle with NtCreateFile (FILE_OPEN_REPARSE_POINT, OBJ_DONT_REPARSE),
// as Rust's fix of CVE-2022-21658 does; files are removed by handle. Not
// std::filesystem: MinGW's listing has no entry type and its removal follows
// paths again.
#include "platform/file_tree.hpp"
#include "platform/platform.hpp"

#include <windows.h>
#include <winternl.h>

#include <atomic>
#include <utility>

namespace sovex::platform {
namespace {

namespace fs = std::filesystem;

// MinGW declares FileDispositionInfoEx only for newer targets; its value is fixed.
constexpr auto FILE_DISPOSITION_INFO_EX_CLASS = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
struct DispositionEx {
    DWORD flags;
};
constexpr DWORD DISPOSITION_DELETE = 0x1;
constexpr DWORD DISPOSITION_POSIX_SEMANTICS = 0x2;

// What RtlNtStatusToDosError makes of STATUS_STOPPED_ON_SYMLINK (OBJ_DONT_REPARSE met a link).
constexpr DWORD ERROR_STOPPED_ON_LINK = 1281;

constexpr ULONG SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr ACCESS_MASK LIST_ACCESS = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
constexpr ULONG FOLDER_OPTIONS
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

std::string error_text(DWORD code)
{
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring message = length && buffer ? std::wstring(buffer, length) : std::wstring();
    if (buffer)
        ::LocalFree(buffer);
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' '))
        message.pop_back();
    if (message.empty())
        return "Windows error " + std::to_string(code);
    return path_to_utf8(fs::path(message)) + " (" + std::to_string(code) + ")";
}

std::string failure(const fs::path& path, DWORD code)
{
    return path_to_utf8(path) + ": " + error_text(code);
}

// A folder that cannot be entered for one of these reasons is passed over.
bool passable_open_error(DWORD code)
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
Handle open_relative(HANDLE parent, std::wstring_view name, ACCESS_MASK access, ULONG options, bool no_reparse,
                     DWORD& error)
{
    // Systems before Windows 10 1709 refuse OBJ_DONT_REPARSE; FILE_OPEN_REPARSE_POINT still guards the last name.
    static std::atomic<ULONG> dont_reparse {OBJ_DONT_REPARSE};
    UNICODE_STRING text {};
    text.Buffer = const_cast<wchar_t*>(name.data());
    text.Length = USHORT(name.size() * sizeof(wchar_t));
    text.MaximumLength = text.Length;
    const ULONG attributes = no_reparse ? dont_reparse.load(std::memory_order_relaxed) : 0;
    OBJECT_ATTRIBUTES object {};
    InitializeObjectAttributes(&object, &text, attributes, parent, nullptr);
    IO_STATUS_BLOCK io {};
    HANDLE handle = nullptr;
    const NTSTATUS status = ::NtCreateFile(&handle, access, &object, &io, nullptr, 0, SHARE_ALL, FILE_OPEN,
                                           options | (no_reparse ? FILE_OPEN_REPARSE_POINT : 0), nullptr, 0);
    if (status >= 0) {
        error = ERROR_SUCCESS;
        return Handle(handle);
    }
    if (status == NTSTATUS(0xC000000D) && attributes == OBJ_DONT_REPARSE) {
        dont_reparse.store(0, std::memory_order_relaxed);
        return open_relative(parent, name, access, options, no_reparse, error);
    }
    error = status == NTSTATUS(0xC0000056) ? ERROR_DELETE_PENDING : ::RtlNtStatusToDosError(status);
    return Handle();
}

Handle open_folder_by_path(const fs::path& path, DWORD& error)
{
    Handle handle(::CreateFileW(path.c_str(), LIST_ACCESS, SHARE_ALL, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    error = handle ? ERROR_SUCCESS : ::GetLastError();
    return handle;
}

bool query(HANDLE handle, BY_HANDLE_FILE_INFORMATION& info)
{
    return ::GetFileInformationByHandle(handle, &info) != FALSE;
}

FileId id_of(const BY_HANDLE_FILE_INFORMATION& info)
{
    return {info.dwVolumeSerialNumber, (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

std::uint64_t size_of(const BY_HANDLE_FILE_INFORMATION& info)
{
    return (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

// Size of the regular file a link (or other reparse point) leads to.
std::optional<std::uint64_t> linked_size(HANDLE folder, std::wstring_view name)
{
    DWORD error = 0;
    const Handle file = open_relative(folder, name, FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                      FILE_NON_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT, false, error);
    BY_HANDLE_FILE_INFORMATION info {};
    if (!file || !query(file.get(), info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    return size_of(info);
}

// A drive or volume root, by the opened object's own name on its volume.
bool is_volume_root(HANDLE folder)
{
    wchar_t name[4] {};
    return ::GetFinalPathNameByHandleW(folder, name, 4, VOLUME_NAME_NONE | FILE_NAME_NORMALIZED) == 1
        && name[0] == L'\\';
}

// Calls `entry(name, attributes, size)` for each entry but "." and "..";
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
                entry(name, info->FileAttributes, std::uint64_t(info->EndOfFile.QuadPart));
            if (info->NextEntryOffset == 0)
                break;
            offset += info->NextEntryOffset;
        }
    }
}

// The object's own path on its volume, such as \Users\me\x; empty when it cannot be told.
std::wstring volume_path(HANDLE handle)
{
    alignas(FILE_NAME_INFO) char buffer[sizeof(FILE_NAME_INFO) + 32768 * sizeof(wchar_t)];
    if (!::GetFileInformationByHandleEx(handle, FileNameInfo, buffer, sizeof buffer))
        return {};
    const auto* info = reinterpret_cast<const FILE_NAME_INFO*>(buffer);
    return std::wstring(info->FileName, info->FileNameLength / sizeof(wchar_t));
}

// Whether the open file is the entry `name` of `folder` itself, not what a
// link there leads to: Wine opens a Unix link to a file as its target even
// with FILE_OPEN_REPARSE_POINT, and deleting that handle deletes the target.
// Unknown names pass; Windows itself never opens through the link here.
bool is_entry_of(HANDLE file, const std::wstring& folder, std::wstring_view name)
{
    if (folder.empty())
        return true;
    const std::wstring own = volume_path(file);
    if (own.empty())
        return true;
    std::wstring expected = folder;
    if (expected.back() != L'\\')
        expected += L'\\';
    expected += name;
    return ::CompareStringOrdinal(own.c_str(), int(own.size()), expected.c_str(), int(expected.size()), TRUE)
        == CSTR_EQUAL;
}

bool is_plain_folder(DWORD attributes)
{
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

class Walker final {
public:
    Walker(FolderList& folders, const FileVisitor& visit) : folders_(folders), visit_(visit), buffer_(64 * 1024) {}

    std::string walk(Handle folder, std::uint32_t index)
    {
        std::vector<std::wstring> subfolders;
        const DWORD error = list(folder.get(), buffer_, [&](std::wstring_view name, DWORD attributes,
                                                            std::uint64_t size) {
            if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
                // Junctions, symbolic links and mount points are never entered.
                if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
                    subfolders.emplace_back(name);
                return;
            }
            std::optional<std::uint64_t> known = size;
            if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                known = linked_size(folder.get(), name);
                if (!known)
                    return;
            }
            name_.assign(name);
            visit_(FoundFile(folders_, index, name_.c_str(), name_.size(),
                             reinterpret_cast<std::intptr_t>(folder.get()), known));
        });
        if (error != ERROR_SUCCESS)
            return failure(folders_.path(index), error);
        for (const std::wstring& name : subfolders) {
            DWORD open_error = 0;
            Handle child = open_relative(folder.get(), name, LIST_ACCESS, FOLDER_OPTIONS, true, open_error);
            if (!child) {
                if (passable_open_error(open_error))
                    continue;
                return failure(folders_.path(index) / name, open_error);
            }
            BY_HANDLE_FILE_INFORMATION info {};
            if (!query(child.get(), info))
                return failure(folders_.path(index) / name, ::GetLastError());
            if (!is_plain_folder(info.dwFileAttributes))
                continue;  // became a link since it was listed
            const std::uint32_t child_index = folders_.add(index, name, id_of(info));
            if (std::string failed = walk(std::move(child), child_index); !failed.empty())
                return failed;
        }
        return {};
    }

private:
    FolderList& folders_;
    const FileVisitor& visit_;
    std::vector<char> buffer_;  // each folder is listed whole before its subfolders
    std::wstring name_;
};

}  // namespace

std::optional<std::uint64_t> FoundFile::size() const
{
    if (known_size_)
        return known_size_;
    return linked_size(reinterpret_cast<HANDLE>(folder_handle_), name_);
}

HomeGuard::HomeGuard(const fs::path& home)
{
    if (home.empty())
        return;
    DWORD error = 0;
    const Handle folder = open_folder_by_path(home, error);
    if (!folder)
        return;
    std::wstring final_path(32768, L'\0');
    const DWORD length = ::GetFinalPathNameByHandleW(folder.get(), final_path.data(), DWORD(final_path.size()),
                                                     VOLUME_NAME_DOS | FILE_NAME_NORMALIZED);
    if (length == 0 || length >= final_path.size())
        return;
    final_path.resize(length);
    // Plain "C:\..." or "\\server\share\..." so that parent_path climbs it.
    if (final_path.starts_with(L"\\\\?\\UNC\\"))
        final_path = L"\\\\" + final_path.substr(8);
    else if (final_path.starts_with(L"\\\\?\\"))
        final_path = final_path.substr(4);
    for (fs::path at(final_path);; at = at.parent_path()) {
        BY_HANDLE_FILE_INFORMATION info {};
        const Handle step = open_folder_by_path(at, error);
        if (step && query(step.get(), info))
            chain_.push_back(id_of(info));
        if (!at.has_relative_path() || at.parent_path() == at)
            break;
    }
}

WalkResult walk_folder(const fs::path& root, const HomeGuard& guard, FolderList& folders, const FileVisitor& visit)
{
    DWORD error = 0;
    Handle folder = open_folder_by_path(root, error);
    if (!folder) {
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME
            || error == ERROR_BAD_NETPATH)
            return {WalkStatus::missing, {}};
        if (passable_open_error(error))
            return {WalkStatus::unlistable, {}};
        return {WalkStatus::failed, failure(root, error)};
    }
    BY_HANDLE_FILE_INFORMATION info {};
    if (!query(folder.get(), info))
        return {WalkStatus::failed, failure(root, ::GetLastError())};
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return {WalkStatus::not_a_folder, {}};
    if (is_volume_root(folder.get()))
        return {WalkStatus::refused_root, {}};
    if (guard.holds_home(id_of(info)))
        return {WalkStatus::refused_home, {}};
    const std::uint32_t index = folders.add(FolderList::NO_PARENT, root.native(), id_of(info));
    std::string failed = Walker(folders, visit).walk(std::move(folder), index);
    if (!failed.empty())
        return {WalkStatus::failed, std::move(failed)};
    return {};
}

WalkResult find_file(const fs::path& file, FolderList& folders, const FileVisitor& visit)
{
    const fs::path name = file.filename();
    if (name.empty() || name == L"." || name == L"..")
        return {WalkStatus::missing, {}};
    DWORD error = 0;
    const Handle folder = open_folder_by_path(file.parent_path(), error);
    BY_HANDLE_FILE_INFORMATION info {};
    if (!folder || !query(folder.get(), info))
        return {WalkStatus::missing, {}};
    const std::optional<std::uint64_t> size = linked_size(folder.get(), name.native());
    if (!size)
        return {WalkStatus::missing, {}};
    const std::uint32_t index = folders.add(FolderList::NO_PARENT, file.parent_path().native(), id_of(info));
    visit(FoundFile(folders, index, name.c_str(), name.native().size(), reinterpret_cast<std::intptr_t>(folder.get()),
                    size));
    return {};
}

std::vector<NativeString> list_subfolders(const fs::path& folder)
{
    DWORD error = 0;
    const Handle handle = open_folder_by_path(folder, error);
    if (!handle)
        throw PlatformError(failure(folder, error));
    std::vector<NativeString> names;
    std::vector<char> buffer(64 * 1024);
    error = list(handle.get(), buffer, [&](std::wstring_view name, DWORD attributes, std::uint64_t) {
        if (is_plain_folder(attributes))
            names.emplace_back(name);
    });
    if (error != ERROR_SUCCESS)
        throw PlatformError(failure(folder, error));
    return names;
}

struct FileRemover::State {
    struct OpenFolder {
        std::uint32_t index;
        Handle handle;
        std::wstring volume_path;
    };

    const FolderList& folders;
    std::vector<OpenFolder> open;  // from a walk's top folder down to the last one used
    std::vector<std::uint32_t> wanted;
    std::uint32_t failed_folder = FolderList::NO_PARENT;
    std::string failed_error;

    // The handle of `folder`, re-opened from its parent and checked against
    // the listing; null with `failed_error` set when that fails.
    HANDLE reach(std::uint32_t folder)
    {
        if (folder == failed_folder)
            return nullptr;
        wanted.clear();
        for (std::uint32_t at = folder; at != FolderList::NO_PARENT; at = folders[at].parent)
            wanted.push_back(at);
        std::size_t kept = 0;
        while (kept < open.size() && kept < wanted.size() && open[kept].index == wanted[wanted.size() - 1 - kept])
            ++kept;
        open.resize(kept);
        for (std::size_t step = kept; step < wanted.size(); ++step) {
            const std::uint32_t index = wanted[wanted.size() - 1 - step];
            const FolderList::Folder& record = folders[index];
            DWORD error = 0;
            Handle handle = open.empty()
                ? open_folder_by_path(record.name, error)
                : open_relative(open.back().handle.get(), record.name, LIST_ACCESS, FOLDER_OPTIONS, true, error);
            BY_HANDLE_FILE_INFORMATION info {};
            std::string failed;
            if (!handle)
                failed = error == ERROR_STOPPED_ON_LINK || error == ERROR_DIRECTORY ? replaced(index)
                                                                                         : failure(folders.path(index), error);
            else if (!query(handle.get(), info))
                failed = failure(folders.path(index), ::GetLastError());
            // A top folder may be reached through a link, as when it was listed; below it none may be.
            else if (id_of(info) != record.id
                     || (!open.empty() && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)))
                failed = replaced(index);
            if (!failed.empty()) {
                failed_folder = folder;
                failed_error = std::move(failed);
                return nullptr;
            }
            std::wstring own_path = volume_path(handle.get());
            open.push_back({index, std::move(handle), std::move(own_path)});
        }
        return open.back().handle.get();
    }

    std::string replaced(std::uint32_t index) const
    {
        return path_to_utf8(folders.path(index))
            + ": folder replaced since it was listed (a link or another object); not followed";
    }
};

FileRemover::FileRemover(const FolderList& folders) : state_(new State {folders, {}, {}, FolderList::NO_PARENT, {}})
{
}

FileRemover::~FileRemover() = default;

Removal FileRemover::remove(std::uint32_t folder, NativeStringView name)
{
    Removal result;
    const HANDLE parent = state_->reach(folder);
    if (!parent) {
        result.error = state_->failed_error;
        return result;
    }
    DWORD error = 0;
    const Handle file = open_relative(parent, name, DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                      FILE_NON_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT, true, error);
    if (!file) {
        result.error = failure(state_->folders.path(folder) / name, error);
        return result;
    }
    if (!is_entry_of(file.get(), state_->open.back().volume_path, name)) {
        result.error = path_to_utf8(state_->folders.path(folder) / name) + ": leads outside its folder; not removed";
        return result;
    }
    BY_HANDLE_FILE_INFORMATION info {};
    if (query(file.get(), info)) {
        result.size = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? linked_size(parent, name).value_or(0)
                                                                             : size_of(info);
    }
    // POSIX semantics free the name at once; older systems and Wine refuse them.
    static std::atomic<bool> posix_semantics {true};
    bool deleted = false;
    if (posix_semantics.load(std::memory_order_relaxed)) {
        DispositionEx disposition {DISPOSITION_DELETE | DISPOSITION_POSIX_SEMANTICS};
        deleted = ::SetFileInformationByHandle(file.get(), FILE_DISPOSITION_INFO_EX_CLASS, &disposition,
                                               sizeof disposition);
        error = deleted ? ERROR_SUCCESS : ::GetLastError();
        if (!deleted && (error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED
                         || error == ERROR_INVALID_FUNCTION))
            posix_semantics.store(false, std::memory_order_relaxed);
    }
    if (!deleted && !posix_semantics.load(std::memory_order_relaxed)) {
        FILE_DISPOSITION_INFO disposition {TRUE};
        deleted = ::SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition, sizeof disposition);
        error = deleted ? ERROR_SUCCESS : ::GetLastError();
    }
    if (!deleted) {
        result.error = failure(state_->folders.path(folder) / name, error);
        return result;
    }
    result.removed = true;
    return result;
}

std::string native_to_utf8(NativeStringView name)
{
    if (name.empty())
        return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, name.data(), int(name.size()), nullptr, 0, nullptr, nullptr);
    std::string text(std::size_t(size > 0 ? size : 0), '\0');
    if (size > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, name.data(), int(name.size()), text.data(), size, nullptr, nullptr);
    return text;
}

}  // namespace sovex::platform

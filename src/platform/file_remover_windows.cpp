// Windows removal: each folder is re-opened from its parent's handle without
// following reparse points and checked against the file id seen when it was
// listed (WindowsFolderChain). A file costs four calls: a relative open that
// shares no delete access (so a second clean running at the same time cannot
// remove the same file and count it too), the disposition (POSIX semantics,
// else delete-on-close), the close, and a check that the name no longer opens:
// Wine carries out delete-on-close later and by path, so a removal counts only
// once the name is seen gone. The size comes from the listing.
#include "platform/windows_files.hpp"

namespace sovex::platform {

using namespace windows_files;

struct FileRemover::State {
    State(const FolderList& list, std::int64_t newest) : folders(list), written_limit(filetime_limit(newest)) {}

    RemovalFolders<ChainOs> folders;
    const std::int64_t written_limit;  // FILETIME ticks
    std::uint32_t named_folder = FolderList::NO_PARENT;
    std::wstring folder_path;  // the volume path of named_folder, for the link check

    // `name` in the folder `parent`, no reparse point followed; when the
    // system is out of handles, the chain gives back one of those above the
    // folder, as a descriptor limit never stops unlinkat on POSIX.
    Handle open_in(HANDLE parent, NativeStringView name, ACCESS_MASK access, DWORD& error, ULONG share = SHARE_ALL)
    {
        for (;;) {
            Handle opened = open_relative(parent, name, access, FILE_NON_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT,
                                          true, error, share);
            if (opened || !ChainOs::out_of_handles(error) || !folders.chain().release_one())
                return opened;
        }
    }
};

namespace {

// Marks the open file for deletion: POSIX semantics free the name at once;
// older systems and Wine refuse them, and then every later file goes straight
// to the classic delete-on-close.
DWORD set_delete_disposition(HANDLE file)
{
    static std::atomic<bool> posix_semantics {true};
    if (posix_semantics.load(std::memory_order_relaxed)) {
        DispositionEx disposition {DISPOSITION_DELETE | DISPOSITION_POSIX_SEMANTICS};
        if (::SetFileInformationByHandle(file, FILE_DISPOSITION_INFO_EX_CLASS, &disposition, sizeof disposition))
            return ERROR_SUCCESS;
        const DWORD error = ::GetLastError();
        if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED && error != ERROR_INVALID_FUNCTION)
            return error;
        posix_semantics.store(false, std::memory_order_relaxed);
    }
    FILE_DISPOSITION_INFO disposition {TRUE};
    return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition)
        ? ERROR_SUCCESS
        : ::GetLastError();
}

// Whether the open file is the entry `name` of `folder` itself, not what a
// link there leads to. Wine opens a Unix link to a file as its target even
// with FILE_OPEN_REPARSE_POINT, lists it as a plain file with the target's
// index, and deleting that handle deletes the target: only the name the
// handle reports tells them apart. So under Wine every file is asked (a call
// more); Windows opens the entry itself, and asks only of links it listed.
bool is_entry_of(HANDLE file, const std::wstring& folder, std::wstring_view name)
{
    const std::wstring own = volume_path(file);
    if (folder.empty() || own.empty())
        return false;
    std::wstring expected = folder;
    if (expected.back() != L'\\')
        expected += L'\\';
    expected += name;
    return ::CompareStringOrdinal(own.c_str(), int(own.size()), expected.c_str(), int(expected.size()), TRUE)
        == CSTR_EQUAL;
}

}  // namespace

FileRemover::FileRemover(const FolderList& folders, std::int64_t newest_change)
    : state_(new State(folders, newest_change))
{
}

FileRemover::~FileRemover() = default;

Removal FileRemover::remove(std::uint32_t folder, NativeStringView name, std::optional<std::uint64_t> size,
                            std::uint64_t file_index)
{
    return remove_entry(folder, name, size, file_index, nullptr);
}

Removal FileRemover::remove_unchanged(std::uint32_t folder, NativeStringView name, const EntryStamp& expected)
{
    return remove_entry(folder, name, expected.size, expected.id.index, &expected);
}

Removal FileRemover::remove_entry(std::uint32_t folder, NativeStringView name, std::optional<std::uint64_t> size,
                                  std::uint64_t file_index, const EntryStamp* expected)
{
    const ChainOs::Handle* reached = state_->folders.reach(folder);
    if (!reached)
        return state_->folders.refusal();
    const HANDLE parent = reached->get();
    Removal result;
    // Another program holds the file without sharing its deletion, or has locked part of it.
    const auto failed = [&](DWORD error) {
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
            result.outcome = RemovalOutcome::in_use;
        result.error = failure(state_->folders.folders().path(folder) / name, error);
        return result;
    };
    // No delete sharing: while this handle lives, nobody else can delete the file.
    DWORD error = 0;
    Handle file = state_->open_in(parent, name, DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE, error,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE);
    if (!file) {
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_DELETE_PENDING) {
            result.outcome = RemovalOutcome::already_gone;
            return result;
        }
        return failed(error);
    }
    static const bool under_wine = is_wine();
    if (under_wine || file_index == 0 || !size) {
        if (state_->named_folder != folder) {
            state_->named_folder = folder;
            state_->folder_path = volume_path(parent);
        }
        if (!is_entry_of(file.get(), state_->folder_path, name)) {
            result.error = path_to_utf8(state_->folders.folders().path(folder) / name) + ": leads outside its folder; not removed";
            return result;
        }
        size = size ? size : linked_size(parent, name);
    }
    // Replaced, written or touched since it was listed: asked of the handle that would delete it.
    if (expected) {
        BY_HANDLE_FILE_INFORMATION info {};
        if (!query(file.get(), info))
            return failed(::GetLastError());
        const std::optional<std::uint64_t> now_size = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            ? linked_size(parent, name)
            : std::optional<std::uint64_t>(size_of(info));
        if ((expected->id != FileId {} && id_of(info) != expected->id)
            || unix_seconds(ticks_of(info.ftLastWriteTime)) != expected->modified || now_size != expected->size) {
            result.outcome = RemovalOutcome::changed;
            return result;
        }
    }
    // Written since it was listed: asked of the handle already open, with an age limit only.
    if (state_->written_limit != NO_CHANGE_LIMIT) {
        const std::optional<std::int64_t> written = last_write(file.get());
        if (!written)
            return failed(::GetLastError());
        if (*written > state_->written_limit) {
            result.outcome = RemovalOutcome::kept_recent;
            return result;
        }
    }
    if (error = set_delete_disposition(file.get()); error != ERROR_SUCCESS)
        return failed(error);
    file = Handle();
    // Counted only once the name no longer opens: relative to the folder
    // handle, whatever happened to the path meanwhile.
    const Handle still = state_->open_in(parent, name, FILE_READ_ATTRIBUTES | SYNCHRONIZE, error);
    if (still) {
        result.error = path_to_utf8(state_->folders.folders().path(folder) / name) + ": still there after its removal";
        return result;
    }
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND && error != ERROR_DELETE_PENDING)
        return failed(error);
    result.outcome = RemovalOutcome::removed;
    result.size = size.value_or(0);
    return result;
}

std::string native_to_utf8(NativeStringView name)
{
    return narrow(name);
}

}  // namespace sovex::platform

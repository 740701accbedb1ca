// Windows walk: every folder below a top folder is opened relative to its
// parent's handle with NtCreateFile (FILE_OPEN_REPARSE_POINT, OBJ_DONT_REPARSE),
// as Rust's fix of CVE-2022-21658 does, and listed by handle with the entry
// attributes, so no junction or link is entered. Not std::filesystem: MinGW's
// listing has no entry type and its removal follows paths again.
#include "platform/pending_folders.hpp"
#include "platform/windows_files.hpp"

namespace sovex::platform {

using namespace windows_files;
namespace {

namespace fs = std::filesystem;

// A drive or volume root, by the opened object's own name on its volume.
bool is_volume_root(HANDLE folder)
{
    wchar_t name[4] {};
    return ::GetFinalPathNameByHandleW(folder, name, 4, VOLUME_NAME_NONE | FILE_NAME_NORMALIZED) == 1
        && name[0] == L'\\';
}

// Calls `entry(name, attributes, size, file index)` for each entry but "." and "..";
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
                      std::uint64_t(info->FileId.QuadPart));
            if (info->NextEntryOffset == 0)
                break;
            offset += info->NextEntryOffset;
        }
    }
}

class Walker final {
public:
    Walker(FolderList& folders, WalkVisitor& visitor)
        : folders_(folders), visitor_(visitor), chain_(folders), buffer_(64 * 1024)
    {
    }

    WalkResult walk(Handle top, const BY_HANDLE_FILE_INFORMATION& top_info, const fs::path& root)
    {
        top_volume_ = top_info.dwVolumeSerialNumber;
        const std::uint32_t top_index = folders_.add(FolderList::NO_PARENT, root.native(), id_of(top_info));
        const HANDLE top_handle = top.get();
        chain_.push(top_index, ChainOs::Handle(std::move(top)));
        switch (visitor_.enter(folders_, top_index)) {
        case FolderEntry::pass_over: return {};
        case FolderEntry::stop: return {WalkStatus::stopped, {}};
        case FolderEntry::walk: break;
        }
        if (const DWORD error = list_folder(top_handle, top_index); error != ERROR_SUCCESS)
            return {WalkStatus::failed, failure(root, error)};
        PendingFolders::Next next {};
        while (pending_.take(next)) {
            if (descend(next.parent, *next.name, next.listed_id) == FolderEntry::stop)
                return {WalkStatus::stopped, {}};
        }
        return {};
    }

private:
    FolderEntry descend(std::uint32_t parent, const std::wstring& child_name, std::uint64_t listed_id)
    {
        const ChainOs::Handle* parent_handle = chain_.reach(parent);
        if (!parent_handle) {
            // Moved or replaced since it was listed: the rest of it is not walked.
            if (chain_.failure() == ChainFailure::error)
                visitor_.unreadable(folders_.path(parent), failure(folders_.path(parent), chain_.failed_error()),
                                    FolderList::NO_PARENT);
            pending_.drop(parent);
            return FolderEntry::walk;
        }
        const std::wstring_view name(child_name);
        DWORD error = 0;
        Handle child;
        for (;;) {
            child = open_relative(parent_handle->get(), name, LIST_ACCESS, FOLDER_OPTIONS, true, error);
            if (child || !ChainOs::out_of_handles(error) || !chain_.release_one())
                break;
        }
        BY_HANDLE_FILE_INFORMATION info {};
        if (child && !query(child.get(), info))
            error = ::GetLastError();
        if (!child || error != ERROR_SUCCESS) {
            if (!passable_open_error(error))
                visitor_.unreadable(folders_.path(parent) / name, failure(folders_.path(parent) / name, error),
                                    FolderList::NO_PARENT);
            return FolderEntry::walk;
        }
        // Became a link since it was listed; Wine opens a Unix link as its
        // target and shows a plain folder, but not the listed index.
        if (!is_plain_folder(info.dwFileAttributes) || (listed_id != 0 && id_of(info).index != listed_id))
            return FolderEntry::walk;
        if (info.dwVolumeSerialNumber != top_volume_) {
            visitor_.other_file_system(folders_.path(parent) / name);
            return FolderEntry::walk;
        }
        const std::uint32_t index = folders_.add(parent, name, id_of(info));
        const HANDLE child_handle = child.get();
        chain_.push(index, ChainOs::Handle(std::move(child)));
        const FolderEntry entry = visitor_.enter(folders_, index);
        if (entry != FolderEntry::walk)
            return entry;
        if (const DWORD failed = list_folder(child_handle, index); failed != ERROR_SUCCESS) {
            pending_.drop(index);
            visitor_.unreadable(folders_.path(index), failure(folders_.path(index), failed), index);
        }
        return FolderEntry::walk;
    }

    // Lists the open folder: its files go to the visitor, its subfolders onto
    // the stack as a new frame. Returns the error that ended the listing.
    DWORD list_folder(HANDLE folder, std::uint32_t index)
    {
        pending_.begin();
        const DWORD error = list(folder, buffer_, [&](std::wstring_view name, DWORD attributes, std::uint64_t size,
                                                      std::uint64_t file_index) {
            if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
                // Junctions, symbolic links and mount points are never entered.
                if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                    pending_.add(name, file_index);
                }
                return;
            }
            std::optional<std::uint64_t> known = size;
            if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                known = linked_size(folder, name);
                if (!known)
                    return;
            }
            name_.assign(name);
            // A link's own index means nothing to its removal, which checks it apart.
            const std::uint64_t own_index = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? 0 : file_index;
            visitor_.file(FoundFile(folders_, index, name_.c_str(), name_.size(), reinterpret_cast<std::intptr_t>(folder),
                                    known, own_index));
        });
        pending_.end(index);
        return error;
    }

    FolderList& folders_;
    WalkVisitor& visitor_;
    WindowsFolderChain chain_;
    std::vector<char> buffer_;  // one listing at a time: a folder is listed whole before its subfolders
    PendingFolders pending_;
    std::wstring name_;
    DWORD top_volume_ = 0;
};

}  // namespace

std::optional<std::uint64_t> FoundFile::size() const
{
    if (known_size_)
        return known_size_;
    return linked_size(reinterpret_cast<HANDLE>(folder_handle_), name_);
}

std::optional<FileStamp> FoundFile::stamp() const
{
    // Owners are security descriptors here, and the Windows catalogue has no rule on them.
    return std::nullopt;
}

// The open folder's own path as plain "C:\..." or "\\server\share\...", so
// that parent_path climbs it; empty when it cannot be told.
static fs::path final_dos_path(HANDLE folder)
{
    std::wstring final_path(32768, L'\0');
    const DWORD length = ::GetFinalPathNameByHandleW(folder, final_path.data(), DWORD(final_path.size()),
                                                     VOLUME_NAME_DOS | FILE_NAME_NORMALIZED);
    if (length == 0 || length >= final_path.size())
        return {};
    final_path.resize(length);
    if (final_path.starts_with(L"\\\\?\\UNC\\"))
        return fs::path(L"\\\\" + final_path.substr(8));
    if (final_path.starts_with(L"\\\\?\\"))
        return fs::path(final_path.substr(4));
    return fs::path(final_path);
}

void HomeGuard::add_chain(const fs::path& home)
{
    DWORD error = 0;
    const Handle folder = open_folder_by_path(home, error);
    BY_HANDLE_FILE_INFORMATION own {};
    if (!folder || !query(folder.get(), own))
        return;
    // The home itself by the handle already open, whatever its final path gives.
    chain_.push_back(id_of(own));
    const fs::path final_path = final_dos_path(folder.get());
    if (final_path.empty())
        return;
    for (fs::path at(final_path);; at = at.parent_path()) {
        BY_HANDLE_FILE_INFORMATION info {};
        const Handle step = open_folder_by_path(at, error);
        if (step && query(step.get(), info))
            chain_.push_back(id_of(info));
        if (!at.has_relative_path() || at.parent_path() == at)
            break;
    }
}

WalkResult walk_folder(const fs::path& root, const HomeGuard& guard, FolderList& folders, WalkVisitor& visitor)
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
    return Walker(folders, visitor).walk(std::move(folder), info, root);
}

WalkResult find_file(const fs::path& file, FolderList& folders, WalkVisitor& visitor)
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
    switch (visitor.enter(folders, index)) {
    case FolderEntry::pass_over: return {};
    case FolderEntry::stop: return {WalkStatus::stopped, {}};
    case FolderEntry::walk: break;
    }
    visitor.file(FoundFile(folders, index, name.c_str(), name.native().size(),
                           reinterpret_cast<std::intptr_t>(folder.get()), size));
    return {};
}

std::vector<FileId> walk_ancestry(const fs::path& folder)
{
    std::vector<FileId> chain;
    DWORD error = 0;
    const Handle start = open_folder_by_path(folder, error);
    BY_HANDLE_FILE_INFORMATION info {};
    if (!start || !query(start.get(), info))
        return chain;
    chain.push_back(id_of(info));
    const fs::path final_path = final_dos_path(start.get());
    if (final_path.empty())
        return chain;
    // The final path leads through no link: its parents are those a walk would come down from,
    // until another volume (a mount point) or a folder that cannot be listed.
    const DWORD volume = info.dwVolumeSerialNumber;
    for (fs::path at = final_path.parent_path(); at.has_relative_path(); at = at.parent_path()) {
        const Handle step = open_folder_by_path(at, error);
        if (!step || !query(step.get(), info) || info.dwVolumeSerialNumber != volume || !is_plain_folder(info.dwFileAttributes))
            break;
        chain.push_back(id_of(info));
        if (at.parent_path() == at)
            break;
    }
    return chain;
}

std::vector<NativeString> list_subfolders(const fs::path& folder)
{
    DWORD error = 0;
    const Handle handle = open_folder_by_path(folder, error);
    if (!handle)
        throw PlatformError(failure(folder, error));
    std::vector<NativeString> names;
    std::vector<char> buffer(64 * 1024);
    error = list(handle.get(), buffer, [&](std::wstring_view name, DWORD attributes, std::uint64_t, std::uint64_t) {
        if (is_plain_folder(attributes))
            names.emplace_back(name);
    });
    if (error != ERROR_SUCCESS)
        throw PlatformError(failure(folder, error));
    return names;
}

}  // namespace sovex::platform

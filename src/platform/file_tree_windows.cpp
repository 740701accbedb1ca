// Windows walk: every folder below a top folder is opened relative to its
// parent's handle with NtCreateFile (FILE_OPEN_REPARSE_POINT, OBJ_DONT_REPARSE),
// as Rust's fix of CVE-2022-21658 does, and listed by handle with the entry
// attributes, so no junction or link is entered. Not std::filesystem: MinGW's
// listing has no entry type and its removal follows paths again.
#include "platform/folder_listing_windows.hpp"
#include "platform/pending_folders.hpp"

namespace sovex::platform {

using namespace windows_files;
namespace {

namespace fs = std::filesystem;

class Walker final {
public:
    Walker(FolderList& folders, WalkVisitor& visitor)
        : folders_(folders), visitor_(visitor), chain_(folders), buffer_(64 * 1024),
          written_limit_(filetime_limit(visitor.newest_change()))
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
                                                      std::uint64_t file_index, std::int64_t written,
                                                      std::int64_t changed) {
            if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
                // Junctions, symbolic links and mount points are never entered.
                if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                    pending_.add(name, file_index);
                }
                return;
            }
            // The listing gives the last write: an age limit costs no call.
            if (written > written_limit_)
                return;
            std::optional<std::uint64_t> known = size;
            if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                known = linked_size(folder, name);
                if (!known)
                    return;
            }
            name_.assign(name);
            // A link's own index means nothing to its removal, which checks it apart.
            const std::uint64_t own_index = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? 0 : file_index;
            // Identity and last change of the entry itself, link or not, for a remover given a stamp.
            visitor_.file(FoundFile(folders_, index, name_.c_str(), name_.size(), reinterpret_cast<std::intptr_t>(folder),
                                    known, own_index, FileId {top_volume_, file_index}, change_times(written, changed)));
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
    const std::int64_t written_limit_;  // FILETIME ticks; files written later are not given
};

}  // namespace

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

}  // namespace sovex::platform

// POSIX walk: openat(O_NOFOLLOW | O_DIRECTORY) from the parent descriptor and
// the entry type of the listing, so no path is resolved twice and no folder
// link is ever entered (the fix of CVE-2022-21658, as GNU rm walks). The walk
// keeps its own stack of folders still to enter, never the call stack, and
// holds a bounded number of descriptors (FolderChain).
#include "platform/folder_listing_posix.hpp"
#include "platform/pending_folders.hpp"

#include <thread>

namespace sovex::platform {

using namespace posix_files;
namespace {

namespace fs = std::filesystem;

// Sizes (and last changes) of the regular files in `files` whose size is not
// known yet, read relative to the folder `fd`: one fstatat gives both. A big
// folder is split with a second thread: a scan of a million files in one
// folder is one fstatat each, and the system does two of them at once as
// readily as one.
struct ListedName {
    const char* name;
    std::optional<std::uint64_t> size;
    ChangeTimes changed;       // known with the size
    FileId id;                 // the entry's own, known with the size
};

void read_sizes(int fd, std::vector<ListedName>& files)
{
    const auto read_range = [&](std::size_t from, std::size_t to) {
        for (std::size_t at = from; at < to; ++at) {
            if (files[at].size)
                continue;
            if (const std::optional<RegularFacts> facts = regular_facts_at(fd, files[at].name)) {
                files[at].size = facts->size;
                files[at].changed = facts->times;
                files[at].id = facts->id;
            }
        }
    };
    constexpr std::size_t WORTH_A_THREAD = 512;
    if (files.size() < WORTH_A_THREAD) {
        read_range(0, files.size());
        return;
    }
    const std::size_t half = files.size() / 2;
    std::thread other(read_range, half, files.size());
    read_range(0, half);
    other.join();
}

class Walker final {
public:
    Walker(FolderList& folders, WalkVisitor& visitor)
        : folders_(folders), visitor_(visitor), chain_(folders), buffer_(64 * 1024),
          newest_change_(visitor.newest_change())
    {
    }

    WalkResult walk(Fd top, const struct stat& top_info, const fs::path& root)
    {
        top_device_ = id_of(top_info).volume;
        const std::uint32_t top_index = folders_.add(FolderList::NO_PARENT, root.native(), id_of(top_info));
        const int top_fd = top.get();
        chain_.push(top_index, ChainOs::Handle(std::move(top)));
        switch (visitor_.enter(folders_, top_index)) {
        case FolderEntry::pass_over: return {};
        case FolderEntry::stop: return {WalkStatus::stopped, {}};
        case FolderEntry::walk: break;
        }
        if (const int error = list(top_fd, top_index); error != 0)
            return {WalkStatus::failed, failure(root, error)};
        PendingFolders::Next next {};
        while (pending_.take(next)) {
            if (descend(next.parent, *next.name) == FolderEntry::stop)
                return {WalkStatus::stopped, {}};
        }
        return {};
    }

private:
    FolderEntry descend(std::uint32_t parent, const std::string& child_name)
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
        const int parent_fd = parent_handle->get();
        const char* name = child_name.c_str();
        int fd = -1;
        for (;;) {
            fd = ::openat(parent_fd, name, DIR_FLAGS | O_NOFOLLOW);
            if (fd >= 0 || (errno != EMFILE && errno != ENFILE) || !chain_.release_one())
                break;
        }
        Fd child(fd);
        FileId id;
        bool mount_root = false;
        if (child.get() < 0 || !folder_facts(child.get(), id, mount_root)) {
            const int error = errno;
            if (!passable_open_error(error))
                visitor_.unreadable(folders_.path(parent) / name, failure(folders_.path(parent) / name, error),
                                    FolderList::NO_PARENT);
            return FolderEntry::walk;
        }
        if (id.volume != top_device_ || mount_root) {
            visitor_.other_file_system(folders_.path(parent) / name);
            return FolderEntry::walk;
        }
        const std::uint32_t index = folders_.add(parent, name, id);
        const int child_fd = child.get();
        chain_.push(index, ChainOs::Handle(std::move(child)));
        const FolderEntry entry = visitor_.enter(folders_, index);
        if (entry != FolderEntry::walk)
            return entry;
        if (const int error = list(child_fd, index); error != 0) {
            pending_.drop(index);
            visitor_.unreadable(folders_.path(index), failure(folders_.path(index), error), index);
        }
        return FolderEntry::walk;
    }

    // Lists the open folder `fd`: its files go to the visitor, its subfolders
    // onto the stack as a new frame. Returns the error that ended the listing.
    int list(int fd, std::uint32_t index)
    {
        pending_.begin();
        // An age limit needs every file's times: they come with its size, in one batch.
        const bool batch = visitor_.wants_sizes() || newest_change_ != NO_CHANGE_LIMIT;
        // The listing's inode is the entry's own on the folder's device (no other file system is entered).
        const std::uint64_t device = folders_[index].id.volume;
        const auto produce = [&](const char* name, std::optional<std::uint64_t> size, FileId id,
                                 std::optional<ChangeTimes> changed) {
            visitor_.file(FoundFile(folders_, index, name, std::strlen(name), fd, size, 0, id, changed));
        };
        const int error = list_entries(
            fd, buffer_,
            [&](const char* name, unsigned char type, std::uint64_t inode) {
                std::optional<std::uint64_t> size;
                ChangeTimes changed;
                FileId id {device, inode};
                if (type == DT_UNKNOWN || type == DT_LNK) {
                    struct stat info {};
                    if (::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                        return;
                    if (S_ISDIR(info.st_mode)) {
                        type = DT_DIR;
                    } else if (S_ISREG(info.st_mode)) {
                        type = DT_REG;
                        size = std::uint64_t(info.st_size);
                        changed = change_times(info);
                        id = id_of(info);
                    } else if (S_ISLNK(info.st_mode)) {
                        // Produced only when it leads to a regular file; never followed into a folder.
                        const std::optional<RegularFacts> facts = regular_facts_at(fd, name);
                        if (!facts)
                            return;
                        size = facts->size;
                        changed = facts->times;
                        id = facts->id;
                        type = DT_REG;
                    }
                }
                if (type == DT_REG) {
                    if (batch)
                        sized_.push_back({name, size, changed, id});
                    else
                        produce(name, size, id, size ? std::optional<ChangeTimes>(changed) : std::nullopt);
                } else if (type == DT_DIR) {
                    pending_.add(name);
                }
            },
            [&] {
                if (sized_.empty())
                    return;
                read_sizes(fd, sized_);
                for (const ListedName& file : sized_) {
                    if (file.size && whole_seconds(file.changed.last) <= newest_change_)
                        produce(file.name, file.size, file.id, file.changed);
                }
                sized_.clear();
            });
        pending_.end(index);
        return error;
    }

    FolderList& folders_;
    WalkVisitor& visitor_;
    PosixFolderChain chain_;
    std::vector<char> buffer_;  // one listing at a time: a folder is listed whole before its subfolders
    std::vector<ListedName> sized_;  // regular files of the listing call at hand, for a visitor that wants sizes
    PendingFolders pending_;
    std::uint64_t top_device_ = 0;
    const std::int64_t newest_change_;
};

}  // namespace

WalkResult walk_folder(const fs::path& root, const HomeGuard& guard, FolderList& folders, WalkVisitor& visitor)
{
    Fd fd(::open(root.c_str(), DIR_FLAGS));
    if (fd.get() < 0) {
        const int error = errno;
        struct stat info {};
        if (error == ENOENT || (error == ENOTDIR && ::stat(root.c_str(), &info) != 0))
            return {WalkStatus::missing, {}};
        if (error == ENOTDIR)
            return {WalkStatus::not_a_folder, {}};
        if (passable_open_error(error))
            return {WalkStatus::unlistable, {}};
        return {WalkStatus::failed, failure(root, error)};
    }
    struct stat info {};
    struct stat top {};
    if (::fstat(fd.get(), &info) != 0)
        return {WalkStatus::failed, failure(root, errno)};
    // GNU rm's root check: by identity, whatever the spelling.
    if (::stat("/", &top) == 0 && id_of(top) == id_of(info))
        return {WalkStatus::refused_root, {}};
    if (guard.holds_home(id_of(info)))
        return {WalkStatus::refused_home, {}};
    return Walker(folders, visitor).walk(std::move(fd), info, root);
}

}  // namespace sovex::platform

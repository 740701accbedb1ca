// POSIX walk: openat(O_NOFOLLOW | O_DIRECTORY) from the parent descriptor and
// the entry type of the listing, so no path is resolved twice and no folder
// link is ever entered (the fix of CVE-2022-21658, as GNU rm walks). The
// traversal itself is folder_walker.hpp's.
#include "platform/folder_listing_posix.hpp"
#include "platform/folder_walker.hpp"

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

// What the walk asks of POSIX beyond the chain's opens.
struct WalkOs : ChainOs {
    static bool passable(int error) { return passable_open_error(error); }
    static bool folder_facts(const Handle& folder, FolderFacts& facts, int& error)
    {
        facts.plain = true;  // opened with O_DIRECTORY | O_NOFOLLOW: a folder, never a link
        if (posix_files::folder_facts(folder.get(), facts.id, facts.mount_root))
            return true;
        error = errno;
        return false;
    }

    // getdents64 gives each entry's type and inode; a file's size (and times)
    // cost an fstatat, read ahead in one batch when the visitor wants them.
    class Lister final {
    public:
        Lister(const FolderList& folders, WalkVisitor& visitor)
            : folders_(folders), visitor_(visitor), buffer_(64 * 1024), newest_change_(visitor.newest_change())
        {
        }

        template <typename OnFolder>
        int list(int fd, std::uint32_t index, OnFolder&& on_folder)
        {
            // An age limit needs every file's times: they come with its size, in one batch.
            const bool batch = visitor_.wants_sizes() || newest_change_ != NO_CHANGE_LIMIT;
            // The listing's inode is the entry's own on the folder's device (no other file system is entered).
            const std::uint64_t device = folders_[index].id.volume;
            const auto produce = [&](const char* name, std::optional<std::uint64_t> size, FileId id,
                                     std::optional<ChangeTimes> changed) {
                visitor_.file(FoundFile(folders_, index, name, std::strlen(name), fd, size, 0, id, changed));
            };
            return list_entries(
                fd, buffer_,
                [&](const char* name, unsigned char type, std::uint64_t inode) {
                    std::optional<std::uint64_t> size;
                    ChangeTimes changed;
                    FileId id {device, inode};
                    if (type == DT_UNKNOWN || type == DT_LNK) {
                        struct stat info {};
                        if (system_calls().fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                            return;
                        if (S_ISDIR(info.st_mode)) {
                            type = DT_DIR;
                        } else if (S_ISREG(info.st_mode)) {
                            type = DT_REG;
                            size = std::uint64_t(info.st_size);
                            changed = change_times(info);
                            id = posix_files::id_of(info);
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
                        // Only an entry the listing calls a folder: a link to one is never a DT_DIR.
                        on_folder(NativeStringView(name), 0, false);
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
        }

    private:
        const FolderList& folders_;
        WalkVisitor& visitor_;
        std::vector<char> buffer_;  // one listing at a time: a folder is listed whole before its subfolders
        std::vector<ListedName> sized_;  // regular files of the listing call at hand, for a visitor that wants sizes
        const std::int64_t newest_change_;
    };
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
    return Walker<WalkOs>(folders, visitor).walk(ChainOs::Handle(std::move(fd)), id_of(info), root);
}

}  // namespace sovex::platform

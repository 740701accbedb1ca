#pragma once
// What the POSIX walk and remover share: the few stat questions both ask and
// the folder chain.

#include "platform/file_tree.hpp"
#include "platform/folder_chain.hpp"
#include "platform/platform.hpp"
#include "platform/posix_calls.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sovex::platform::posix_files {

inline constexpr int DIR_FLAGS = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

inline std::string failure(const std::filesystem::path& path, int error)
{
    return errno_text(path_to_utf8(path), error);
}

inline FileId id_of(const struct stat& info)
{
    return {std::uint64_t(info.st_dev), std::uint64_t(info.st_ino)};
}

inline bool is_dot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// A folder that cannot be entered for one of these reasons is passed over:
// no permission, gone, or replaced by a file or a link since it was listed.
inline bool passable_open_error(int error)
{
    return error == EACCES || error == EPERM || error == ENOENT || error == ENOTDIR || error == ELOOP;
}

inline std::int64_t nanoseconds(const struct timespec& time)
{
    return std::int64_t(time.tv_sec) * NS_PER_SECOND + time.tv_nsec;
}

// The later of the content and the status change (a file renamed, chmodded
// or restored with its old mtime by cp -p or tar is recent too), and the
// status change alone, to the nanosecond.
inline ChangeTimes change_times(const struct stat& info)
{
    const std::int64_t status = nanoseconds(info.st_ctim);
    return {std::max(nanoseconds(info.st_mtim), status), status};
}

// The later of the content and the status change, in whole seconds: what the age filter reads.
inline std::int64_t last_change(const struct stat& info)
{
    return whole_seconds(change_times(info).last);
}

// Whether only `user` (or root) can rename or replace the entries of the
// folder `info`: it is theirs, and no one else may write to it unless the
// sticky bit keeps each entry to its own owner.
inline bool guards_entries(const struct stat& info, std::uint32_t user)
{
    const bool owner_ok = std::uint32_t(info.st_uid) == user || info.st_uid == 0;
    return owner_ok && ((info.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (info.st_mode & S_ISVTX) != 0);
}

// Size of the regular file that `name` is or leads to, and the last changes
// and identity of the entry itself (a link's own: the removal deletes the
// link, not its file).
struct RegularFacts {
    std::uint64_t size;
    ChangeTimes times;
    FileId id;
};

inline std::optional<RegularFacts> regular_facts_at(int dir_fd, const char* name)
{
    struct stat info {};
    if (system_calls().fstatat(dir_fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    const ChangeTimes times = change_times(info);
    const FileId id = id_of(info);
    if (S_ISLNK(info.st_mode) && system_calls().fstatat(dir_fd, name, &info, 0) != 0)
        return std::nullopt;
    if (!S_ISREG(info.st_mode))
        return std::nullopt;
    return RegularFacts {std::uint64_t(info.st_size), times, id};
}

inline std::optional<std::uint64_t> regular_size_at(int dir_fd, const char* name)
{
    const std::optional<RegularFacts> facts = regular_facts_at(dir_fd, name);
    return facts ? std::optional<std::uint64_t>(facts->size) : std::nullopt;
}

// What FolderChain needs of POSIX: descriptors, openat without following a
// link, and ".." to climb back up a deep chain.
struct ChainOs {
    class Handle final {
    public:
        Handle() = default;
        explicit Handle(Fd fd) : fd_(std::move(fd)) {}
        bool valid() const { return fd_.get() >= 0; }
        int get() const { return fd_.get(); }

    private:
        Fd fd_;
    };
    using Error = int;

    static Handle opened(int fd, int& error)
    {
        error = fd < 0 ? errno : 0;
        return Handle(Fd(fd));
    }
    static Handle open_top(const char* path, int& error) { return opened(::open(path, DIR_FLAGS), error); }
    static Handle open_child(const Handle& parent, const char* name, int& error)
    {
        return opened(system_calls().openat(parent.get(), name, DIR_FLAGS | O_NOFOLLOW), error);
    }
    static Handle open_parent(const Handle& child, int& error)
    {
        return opened(system_calls().openat(child.get(), "..", DIR_FLAGS | O_NOFOLLOW), error);
    }
    static bool id_of(const Handle& folder, FileId& id)
    {
        struct stat info {};
        if (system_calls().fstat(folder.get(), &info) != 0 || !S_ISDIR(info.st_mode))
            return false;
        id = posix_files::id_of(info);
        return true;
    }
    static ChainFailure classify(int error)
    {
        if (error == ENOENT)
            return ChainFailure::gone;
        return error == ELOOP || error == ENOTDIR ? ChainFailure::replaced : ChainFailure::error;
    }
    static bool out_of_handles(int error) { return error == EMFILE || error == ENFILE; }
    static std::string failure_text(const std::filesystem::path& path, int error) { return failure(path, error); }
};

using PosixFolderChain = FolderChain<ChainOs>;

}  // namespace sovex::platform::posix_files

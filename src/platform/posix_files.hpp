#pragma once
// What the POSIX walk and remover share: descriptors that close themselves
// and the few stat questions both ask.

#include "platform/file_tree.hpp"
#include "platform/platform.hpp"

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

class Fd final {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Fd& operator=(Fd&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

inline std::string failure(const std::filesystem::path& path, int error)
{
    return path_to_utf8(path) + ": " + std::strerror(error);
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

// Size of the regular file that `name` is or leads to.
inline std::optional<std::uint64_t> regular_size_at(int dir_fd, const char* name)
{
    struct stat info {};
    if (::fstatat(dir_fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    if (S_ISLNK(info.st_mode) && ::fstatat(dir_fd, name, &info, 0) != 0)
        return std::nullopt;
    if (!S_ISREG(info.st_mode))
        return std::nullopt;
    return std::uint64_t(info.st_size);
}

// The folders from a walk's top folder down to the one in use, holding at most
// MAX_OPEN_FOLDERS descriptors however deep the tree. A folder whose
// descriptor was closed is re-opened from a neighbour (its child's "..", else
// its parent by name, never following a link) and must still be the object
// that was listed; so is every folder opened on the way down.
class FolderChain final {
public:
    enum class Failure { none, gone, replaced, error };

    explicit FolderChain(const FolderList& folders) : folders_(folders) {}

    // Appends `index`, a subfolder of the chain's last folder (or a top folder
    // on an empty chain), with its open descriptor.
    void push(std::uint32_t index, Fd fd);
    // The descriptor of `folder`, after making the chain end there; -1 when it
    // cannot be reached, with failure() and failed_errno() saying why.
    int reach(std::uint32_t folder);
    // Closes the shallowest descriptor but the last one's, to free one for an
    // open that met EMFILE; false when there is none to close.
    bool release_one();
    void clear();

    Failure failure() const { return failure_; }
    int failed_errno() const { return errno_; }
    std::uint32_t failed_folder() const { return failed_index_; }

private:
    struct Link {
        std::uint32_t index;
        Fd fd;
    };

    bool matches(int fd, std::uint32_t index) const;
    void enforce_limit();
    bool release_before(std::size_t end);
    std::size_t shared_prefix(std::uint32_t folder);
    bool reopen(std::size_t at);
    bool climb_to(std::size_t kept);
    int fail(Failure failure, int error, std::uint32_t index);

    const FolderList& folders_;
    std::vector<Link> links_;
    std::vector<std::uint32_t> wanted_;
    std::size_t open_count_ = 0;
    std::size_t first_open_ = 0;  // no link before this one holds a descriptor
    Failure failure_ = Failure::none;
    int errno_ = 0;
    std::uint32_t failed_index_ = FolderList::NO_PARENT;
};

}  // namespace sovex::platform::posix_files

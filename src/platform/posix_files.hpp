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

}  // namespace sovex::platform::posix_files

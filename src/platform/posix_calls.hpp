#pragma once
// What every POSIX part of the platform shares: descriptors that close
// themselves, the text of a failed call, and the system calls of the walk.

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sovex::platform::posix_files {

// The calls a walk makes on the tree, each through this table so that a test
// can make one fail (EINTR, EIO, EACCES part way), as fmt wraps its system
// calls for testability. Each entry is the real call unless a test swapped it.
struct SystemCalls {
    int (*openat)(int folder, const char* name, int flags);
    int (*fstatat)(int folder, const char* name, struct stat* info, int flags);
    int (*fstat)(int fd, struct stat* info);
    // getdents64 where the system has it; -1 with ENOSYS elsewhere.
    long (*list_entries)(int fd, void* buffer, std::size_t size);
};

// The table in use; a test swaps an entry and puts it back.
SystemCalls& system_calls();
// The real calls, for a test's fake to pass through.
const SystemCalls& real_system_calls();

class Fd final {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Fd& operator=(Fd&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Fd() { reset(); }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    // Closes the descriptor held, if any, and holds `fd` instead.
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// "what: the system's text for error".
inline std::string errno_text(std::string_view what, int error)
{
    return std::string(what) + ": " + std::strerror(error);
}

}  // namespace sovex::platform::posix_files

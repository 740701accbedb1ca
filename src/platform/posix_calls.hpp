#pragma once
// What every POSIX part of the platform shares: descriptors that close
// themselves and the text of a failed call.

#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include <unistd.h>

namespace sovex::platform::posix_files {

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

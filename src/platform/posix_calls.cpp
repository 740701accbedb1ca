// The real calls behind SystemCalls.
#include "platform/posix_calls.hpp"

#include <cerrno>

#ifdef __linux__
#include <sys/syscall.h>
#endif

namespace sovex::platform::posix_files {
namespace {

// openat itself is variadic and does not fit the table's three-argument pointer. No mode is passed
// on, so flags must not include O_CREAT.
int real_openat(int folder, const char* name, int flags)
{
    return ::openat(folder, name, flags);
}

int real_fstatat(int folder, const char* name, struct stat* info, int flags)
{
    return ::fstatat(folder, name, info, flags);
}

int real_fstat(int fd, struct stat* info)
{
    return ::fstat(fd, info);
}

long real_list_entries([[maybe_unused]] int fd, [[maybe_unused]] void* buffer, [[maybe_unused]] std::size_t size)
{
#ifdef __linux__
    // Gives the bytes filled in, 0 at the end of the folder, or -1 with errno set.
    return ::syscall(SYS_getdents64, fd, buffer, size);
#else
    errno = ENOSYS;
    return -1;
#endif
}

constexpr SystemCalls REAL {real_openat, real_fstatat, real_fstat, real_list_entries};
// A mutable copy, so swapping an entry leaves REAL intact to restore from. It is one
// unsynchronized table for all threads.
SystemCalls in_use = REAL;

}  // namespace

SystemCalls& system_calls()
{
    return in_use;
}

const SystemCalls& real_system_calls()
{
    return REAL;
}

}  // namespace sovex::platform::posix_files

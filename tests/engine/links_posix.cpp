#include "engine_fixture.hpp"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <stdio.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace sovex::test {
namespace {

std::vector<std::filesystem::path> mounted;
std::vector<std::filesystem::path> denied;
bool overrides_dropped = false;

// The calling thread's capabilities that read past a folder's mode.
constexpr std::uint32_t READ_OVERRIDES = (1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH);

bool set_read_overrides(bool on)
{
    __user_cap_header_struct header {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    data[0].effective = on ? data[0].effective | (data[0].permitted & READ_OVERRIDES) : data[0].effective & ~READ_OVERRIDES;
    return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

bool deny_reading(const std::filesystem::path& folder)
{
    if (::chmod(folder.c_str(), 0) != 0)
        return false;
    denied.push_back(folder);
    if (::geteuid() == 0 && !overrides_dropped) {
        if (!set_read_overrides(false))
            return false;
        overrides_dropped = true;
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return true;
    ::close(fd);
    return false;
}

bool make_link(const std::filesystem::path& link, const std::filesystem::path& target, bool)
{
    return ::symlink(target.c_str(), link.c_str()) == 0;
}

// A file's mode never stops its removal here; only its folder's does.
bool mark_read_only(const std::filesystem::path&)
{
    return false;
}

// Links need no help to go (removing a tree never follows them here); mounts do.
void remove_made_links()
{
    for (auto it = mounted.rbegin(); it != mounted.rend(); ++it)
        ::umount2(it->c_str(), MNT_DETACH);
    mounted.clear();
    if (overrides_dropped)
        set_read_overrides(true);
    overrides_dropped = false;
    for (const std::filesystem::path& folder : denied)
        ::chmod(folder.c_str(), 0700);
    denied.clear();
}

// A file mounted over itself: unlink refuses a mount point with EBUSY, as it
// does a file the system itself is using.
bool hold_in_use(const std::filesystem::path& file)
{
    if (::mount(file.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return false;
    mounted.push_back(file);
    return true;
}

bool mount_scratch(const std::filesystem::path& at, const std::filesystem::path* bind_from)
{
    std::filesystem::create_directories(at);
    const int done = bind_from ? ::mount(bind_from->c_str(), at.c_str(), nullptr, MS_BIND, nullptr)
                               : ::mount("sovex-test", at.c_str(), "tmpfs", 0, "size=4m");
    if (done != 0)
        return false;
    mounted.push_back(at);
    return true;
}

std::size_t make_chain(const std::filesystem::path& top, std::size_t depth, std::size_t every, std::size_t bytes)
{
    std::filesystem::create_directories(top);
    int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::string content(bytes, 'x');
    std::size_t files = 0;
    for (std::size_t level = 1; fd >= 0 && level <= depth; ++level) {
        ::mkdirat(fd, "d", 0755);
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
        if (fd >= 0 && (level == depth || level % every == 0)) {
            const int file = ::openat(fd, "f.tmp", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (file >= 0 && ::write(file, content.data(), content.size()) == ssize_t(content.size()))
                ++files;
            if (file >= 0)
                ::close(file);
        }
    }
    if (fd < 0)
        return 0;
    ::close(fd);
    return files;
}

std::size_t deepest_chain_allowed(const std::filesystem::path&, std::size_t wanted)
{
    return wanted;  // every level is opened relative to the one above: no path limit
}

// Moves the chain up one level at a time: O(depth) renames, two descriptors.
void remove_chain(const std::filesystem::path& top)
{
    const int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    for (;;) {
        const int child = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child < 0)
            break;
        ::unlinkat(child, "f.tmp", 0);
        const bool more = ::renameat(child, "d", fd, "d.rest") == 0;
        ::close(child);
        ::unlinkat(fd, "d", AT_REMOVEDIR);
        if (!more || ::renameat(fd, "d.rest", fd, "d") != 0)
            break;
    }
    ::close(fd);
}

bool swap_for_link(const std::filesystem::path& folder, const std::filesystem::path& moved_to,
                   const std::filesystem::path& target)
{
    return ::rename(folder.c_str(), moved_to.c_str()) == 0 && ::symlink(target.c_str(), folder.c_str()) == 0;
}

OpenFileLimit::OpenFileLimit(int headroom)
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    const int lowest_free = ::dup(0);
    if (lowest_free < 0)
        return;
    ::close(lowest_free);
    const rlim_t saved = limit.rlim_cur;
    limit.rlim_cur = rlim_t(lowest_free + headroom);
    if (::setrlimit(RLIMIT_NOFILE, &limit) == 0)
        saved_ = static_cast<long long>(saved);
}

OpenFileLimit::~OpenFileLimit()
{
    rlimit limit {};
    if (active() && ::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = rlim_t(saved_);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace sovex::test

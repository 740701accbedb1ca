// A browser is told running by the locks it keeps in its own folders, as its
// next start would tell: a Chromium-family browser keeps "SingletonLock" in
// its user data folder, a link whose target reads "host-pid"; Firefox keeps a
// "lock" link to "address:+pid" in each profile and holds an fcntl lock on
// the profile's ".parentlock". A link outlives a crash, so the process it
// names must still be alive; an fcntl lock ends with its process.
#include "platform/browsers.hpp"
#include "platform/posix_calls.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <optional>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sovex::platform::browsers {
namespace {

namespace fs = std::filesystem;
using posix_files::Fd;

// EPERM: alive, but another account's.
bool process_alive(pid_t pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

std::optional<pid_t> pid_of(std::string_view digits)
{
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || pid <= 0)
        return std::nullopt;
    return pid;
}

// What a link holds; nothing when there is no link by that name.
std::optional<std::string> link_text(const fs::path& link)
{
    std::array<char, 512> buffer {};
    const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (length <= 0 || std::size_t(length) >= buffer.size())
        return std::nullopt;
    return std::string(buffer.data(), std::size_t(length));
}

std::string host_name()
{
    std::array<char, 256> buffer {};
    if (::gethostname(buffer.data(), buffer.size() - 1) != 0)
        return {};
    return buffer.data();
}

// A lock of another machine (a home shared over the network) says nothing
// about this one, and its pid would name an unrelated process here.
bool chromium_lock_held(const fs::path& user_data)
{
    const std::optional<std::string> target = link_text(user_data / "SingletonLock");
    if (!target)
        return false;
    const std::size_t dash = target->rfind('-');
    if (dash == std::string::npos || dash == 0 || target->substr(0, dash) != host_name())
        return false;
    const std::optional<pid_t> pid = pid_of(std::string_view(*target).substr(dash + 1));
    return pid && process_alive(*pid);
}

// Probed for its open file, not for this process: a probe through a lock
// this process holds would otherwise see nothing, and closing the probe's
// descriptor leaves every lock as it was.
bool fcntl_lock_held(const fs::path& file)
{
    const Fd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    return ::fcntl(fd.get(), F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

// The link's address cannot be matched to this machine cheaply; a live pid
// counts, which at worst leaves a profile alone.
bool firefox_lock_held(const fs::path& profile)
{
    if (fcntl_lock_held(profile / ".parentlock"))
        return true;
    const std::optional<std::string> target = link_text(profile / "lock");
    if (!target)
        return false;
    const std::size_t colon = target->rfind(':');
    if (colon == std::string::npos)
        return false;
    std::string_view digits = std::string_view(*target).substr(colon + 1);
    if (digits.starts_with('+'))
        digits.remove_prefix(1);
    const std::optional<pid_t> pid = pid_of(digits);
    return pid && process_alive(*pid);
}

}  // namespace

std::vector<Browser> running(const std::vector<BrowserProfile>& profiles)
{
    std::vector<Browser> found;
    for (const BrowserProfile& profile : profiles) {
        if (std::find(found.begin(), found.end(), profile.browser) != found.end())
            continue;
        const bool held = profile.browser == Browser::firefox ? firefox_lock_held(profile.folder)
                                                              : chromium_lock_held(profile.folder);
        if (held)
            found.push_back(profile.browser);
    }
    return found;
}

}  // namespace sovex::platform::browsers

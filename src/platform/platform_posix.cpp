// POSIX (Linux) implementation: where we develop and test. The Windows
// notions map onto their closest equivalents: administrator is uid 0, the
// Recycle Bin is the freedesktop.org Trash (trash_posix.cpp), cmd.exe is
// /bin/sh (processes_posix.cpp).
#include "platform/browsers.hpp"
#include "platform/platform.hpp"
#include "platform/posix_calls.hpp"
#include "platform/processes.hpp"
#include "platform/trash_posix.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <pthread.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace sovex::platform {
namespace {

namespace fs = std::filesystem;
using posix_files::errno_text;

// A path cannot be built from a null pointer, so an absent variable becomes an empty path, the
// same as one set to nothing.
fs::path env_path(const char* name)
{
    const char* value = std::getenv(name);
    return value ? fs::path(value) : fs::path();
}

// The home folder of the account this process acts for, as the password
// database names it; no variable can move it.
fs::path account_home()
{
    // sysconf returns -1 when it has no figure to suggest, hence the fixed starting size.
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(size > 0 ? std::size_t(size) : 16384, '\0');
    passwd entry {};
    passwd* found = nullptr;
    int error = 0;
    // ERANGE means the entry did not fit: the buffer doubles and the call is made again, until it
    // has reached 1 MiB. From 16384 that is at most six doublings.
    while ((error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE
           && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    // An account without an entry is no error: the call returns 0 and leaves `found` null. pw_dir
    // points into `buffer`, so the path has to be built before this function returns.
    if (error == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

// Holds no state: each answer is asked of the system at the time of the call, so one const
// instance serves all callers. The identity checks use the effective user, the one whose rights
// apply to file access.
class PosixPlatform final : public Platform {
public:
    bool is_admin() const override { return ::geteuid() == 0; }

    DiskUsage get_disk_usage() const override
    {
        struct statvfs info {};
        if (::statvfs("/", &info) != 0)
            throw PlatformError(errno_text("/", errno));
        DiskUsage usage;
        // Both counts are in units of f_frsize, and are widened first so that the product is
        // formed in 64 bits. With 1000 blocks, 300 free and 250 of them open to the user, `used`
        // comes to 750 blocks.
        usage.total = std::uint64_t(info.f_blocks) * info.f_frsize;
        // What the user may still write, as df shows it; the blocks kept for root count as used.
        usage.free = std::uint64_t(info.f_bavail) * info.f_frsize;
        usage.used = usage.total - usage.free;
        return usage;
    }

    bool empty_recycle_bin() const override { return empty_trash(); }

    MemoryStatus get_memory_status() const override
    {
        // If the file cannot be opened the loop never runs, and the zero total below leads to the
        // all-zero answer.
        std::ifstream meminfo("/proc/meminfo");
        std::uint64_t total_kib = 0;
        std::uint64_t available_kib = 0;
        bool have_available = false;
        std::string line;
        while (std::getline(meminfo, line)) {
            std::istringstream fields(line);
            std::string key;
            std::uint64_t value = 0;
            // Takes the key with its colon and the number after it; the unit at the end of the
            // line stays unread. Lines of another shape are passed over.
            if (!(fields >> key >> value))
                continue;
            if (key == "MemTotal:")
                total_kib = value;
            else if (key == "MemAvailable:") {
                available_kib = value;
                have_available = true;
            }
        }
        // Guards the arithmetic below: a zero total would divide by zero, and more available than
        // total would wrap the unsigned subtraction.
        if (total_kib == 0 || !have_available || available_kib > total_kib)
            return {};
        MemoryStatus status;
        status.total = total_kib * 1024;
        status.used = (total_kib - available_kib) * 1024;
        // 16000 KiB in total with 4000 available gives 12000 used and a load of 75.
        status.load = std::uint32_t(std::lround(100.0 * double(status.used) / double(status.total)));
        return status;
    }

    int run_shell_wait(std::string_view command_line) const override { return processes::run_shell_wait(command_line); }
    void start_shell(std::string_view command_line) const override { processes::start_shell(command_line); }
    void open_url(std::string_view url) const override { processes::open_url(url); }

    // The temporary string lives until the end of the full expression, so the pointer is good for
    // the lookup.
    fs::path env_root(EnvRoot root) const override
    {
        // No Windows defaults here: "C:\Windows" would be a relative path on POSIX.
        return env_path(std::string(env_root_name(root)).c_str());
    }

    fs::path temp_dir() const override
    {
        const fs::path tmpdir = env_path("TMPDIR");
        // An unset and an empty TMPDIR both lead to /tmp here, whereas env_root(EnvRoot::tmpdir)
        // stays empty for them.
        return tmpdir.empty() ? fs::path("/tmp") : tmpdir;
    }

    fs::path home_dir() const override
    {
        // The password database is asked only when HOME is absent; a HOME set to nothing gives an
        // empty path.
        if (const char* home = std::getenv("HOME"))
            return home;
        return account_home();
    }

    std::vector<fs::path> home_dirs() const override
    {
        std::vector<fs::path> homes;
        // Keeps both folders when HOME points away from the account's own, and one when they
        // agree. The comparison is of the paths' text, so two spellings of one folder are both
        // listed. Empty answers are left out, so the list itself may be empty.
        for (fs::path home : {home_dir(), account_home()}) {
            if (!home.empty() && std::find(homes.begin(), homes.end(), home) == homes.end())
                homes.push_back(std::move(home));
        }
        return homes;
    }

    CatalogueKind catalogue_kind() const override { return CatalogueKind::linux_desktop; }

    fs::path system_folder(SystemFolder folder) const override
    {
        switch (folder) {
        case SystemFolder::shared_temp: return "/tmp";
        case SystemFolder::shared_var_temp: return "/var/tmp";
        case SystemFolder::crash_reports: return "/var/crash";
        case SystemFolder::package_cache: return "/var/cache/apt/archives";
        }
        return {};
    }

    std::uint32_t user_id() const override { return std::uint32_t(::geteuid()); }

    bool is_private_folder(const fs::path& folder) const override
    {
        struct stat info {};
        // stat follows links, so a link is judged by the folder it leads to. Mode 0755 passes,
        // since others may only read; 0775 fails on the group's write bit.
        return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
            && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    }

    std::vector<Browser> running_browsers(const std::vector<BrowserProfile>& profiles) const override
    {
        return browsers::running(profiles);
    }
};

}  // namespace

const Platform& real_platform()
{
    // Built at the first call, and the language makes that initialisation happen once even when
    // several threads arrive together.
    static const PosixPlatform instance;
    return instance;
}

fs::path executable_dir()
{
    std::error_code error;
    // With the error_code overload a failed read, as where /proc is not mounted, gives an empty
    // path instead of an exception.
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self.parent_path();
}

std::string_view native_line_end()
{
    return "\n";
}

void set_env_var(std::string_view name, const std::string* value)
{
    // A string_view need not end in a NUL, which the C calls rely on.
    const std::string key(name);
    // A pointer to an empty string sets the variable to nothing; only a null pointer removes it.
    if (value)
        ::setenv(key.c_str(), value->c_str(), 1);
    else
        ::unsetenv(key.c_str());
}

bool is_wine()
{
    return false;
}

std::optional<ClockTime> local_clock_time(std::time_t moment)
{
    std::tm local {};
    // Fills the caller's own struct, unlike localtime, whose result is shared between threads.
    if (!::localtime_r(&moment, &local))
        return std::nullopt;
    return ClockTime {local.tm_hour, local.tm_min, local.tm_sec};
}

void name_current_thread(std::string_view name)
{
    // A name only helps a person reading a profile: a refusal is not an error.
    const std::string cut(name.substr(0, 15));
    ::pthread_setname_np(::pthread_self(), cut.c_str());
}

}  // namespace sovex::platform

namespace sovex::platform {

namespace {

// Strict UTF-8: no overlong form, no surrogate, nothing above U+10FFFF, and
// no U+FFFD (EF BF BD), which a converter may have put for another name's bytes.
bool exact_utf8(std::string_view text)
{
    // No step in the loop header: each round moves `at` past one whole character, so `lead` is
    // never a continuation byte of an accepted one.
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
        const unsigned char lead = byte(at);
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        // C0 and C1 could only begin overlong forms, and leads above F4 only codes past U+10FFFF;
        // these and stray continuation bytes end in the last branch.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        // Must come before the inner loop, which reads up to `length` bytes from `at`.
        if (at + length > text.size())
            return false;
        for (std::size_t i = 1; i < length; ++i) {
            if ((byte(at + i) & 0xC0) != 0x80)
                return false;
            // E2 82 AC goes from 2 to 0x82 to 0x20AC.
            code = (code << 6) | (byte(at + i) & 0x3F);
        }
        // Smallest code that needs each length, indexed by length. E0 80 80 decodes to 0, below
        // 0x800, and is refused as overlong; ED A0 80 gives the surrogate 0xD800, and F4 90 80 80
        // gives 0x110000.
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFD)
            return false;
        at += length;
    }
    return true;
}

}  // namespace

bool utf8_names_exactly(const std::filesystem::path& path)
{
    return exact_utf8(path.native());
}

std::string path_to_utf8_lossy(const std::filesystem::path& path)
{
    // The bytes as they are: the JSON writer replaces what is not UTF-8.
    return path.native();
}

std::string path_to_bytes(const std::filesystem::path& path)
{
    return path.native();
}

std::filesystem::path path_from_bytes(std::string_view bytes)
{
    // System calls take a path up to its first NUL, so one inside would name a different file from
    // the bytes given.
    if (bytes.find('\0') != std::string_view::npos)
        throw std::invalid_argument("a path holds no NUL byte");
    return std::filesystem::path(std::string(bytes));
}

}  // namespace sovex::platform

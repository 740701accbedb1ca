// POSIX (Linux) implementation: where we develop and test. The Windows
// notions map onto their closest equivalents: administrator is uid 0, the
// Recycle Bin is the freedesktop.org Trash, cmd.exe is /bin/sh.
#include "platform/platform.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sovex::platform {
namespace {

namespace fs = std::filesystem;

std::string errno_text(std::string_view what, int error)
{
    return std::string(what) + ": " + std::strerror(error);
}

fs::path env_path(const char* name)
{
    const char* value = std::getenv(name);
    return value ? fs::path(value) : fs::path();
}

// Closes a descriptor when it goes out of scope.
class Fd final {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return fd_; }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// Removes everything inside the folder `dir_fd` without following any link:
// a link is unlinked as a name, never entered. False when anything stays.
bool remove_contents_at(int dir_fd)
{
    const int listing_fd = ::dup(dir_fd);
    if (listing_fd < 0)
        return false;
    DIR* dir = ::fdopendir(listing_fd);
    if (!dir) {
        ::close(listing_fd);
        return false;
    }
    bool all_removed = true;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        if (::unlinkat(dir_fd, name, 0) == 0)
            continue;
        if (errno != EISDIR && errno != EPERM) {
            all_removed = false;
            continue;
        }
        const Fd child(::openat(dir_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (child.get() < 0 || !remove_contents_at(child.get()) || ::unlinkat(dir_fd, name, AT_REMOVEDIR) != 0)
            all_removed = false;
    }
    ::closedir(dir);
    return all_removed;
}

fs::path trash_dir()
{
    // The freedesktop.org rule: $XDG_DATA_HOME when set to an absolute path, else ~/.local/share.
    const fs::path data_home = env_path("XDG_DATA_HOME");
    if (data_home.is_absolute())
        return data_home / "Trash";
    const fs::path home = real_platform().home_dir();
    if (!home.is_absolute())
        return {};
    return home / ".local" / "share" / "Trash";
}

// Starts `argv[0]` (searched in PATH when `search_path`) with `actions` applied.
pid_t spawn(const char* const argv[], const posix_spawn_file_actions_t* actions, bool search_path)
{
    pid_t pid = 0;
    auto* args = const_cast<char* const*>(argv);
    const int rc = search_path ? ::posix_spawnp(&pid, argv[0], actions, nullptr, args, environ)
                               : ::posix_spawn(&pid, argv[0], actions, nullptr, args, environ);
    if (rc != 0)
        throw PlatformError(errno_text(std::string("cannot start ") + argv[0], rc));
    return pid;
}

// Started programs are independent: a detached thread only collects their exit
// so they leave no zombie behind. It never keeps the program alive.
void reap_in_background(pid_t pid)
{
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// The home folder of the account this process acts for, as the password
// database names it; no variable can move it.
fs::path account_home()
{
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(size > 0 ? std::size_t(size) : 16384, '\0');
    passwd entry {};
    passwd* found = nullptr;
    int error = 0;
    while ((error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE
           && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (error == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

class PosixPlatform final : public Platform {
public:
    bool is_admin() const override { return ::geteuid() == 0; }

    DiskUsage get_disk_usage() const override
    {
        struct statvfs info {};
        if (::statvfs("/", &info) != 0)
            throw PlatformError(errno_text("/", errno));
        DiskUsage usage;
        usage.total = std::uint64_t(info.f_blocks) * info.f_frsize;
        // What the user may still write, as df shows it; the blocks kept for root count as used.
        usage.free = std::uint64_t(info.f_bavail) * info.f_frsize;
        usage.used = usage.total - usage.free;
        return usage;
    }

    bool empty_recycle_bin() const override
    {
        const fs::path trash = trash_dir();
        if (trash.empty())
            return false;
        bool emptied = true;
        for (const char* part : {"files", "info"}) {
            const Fd dir(::open((trash / part).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (dir.get() < 0) {
                if (errno != ENOENT)
                    emptied = false;
                continue;
            }
            if (!remove_contents_at(dir.get()))
                emptied = false;
        }
        // The size cache describes the files just removed.
        if (::unlink((trash / "directorysizes").c_str()) != 0 && errno != ENOENT)
            emptied = false;
        return emptied;
    }

    MemoryStatus get_memory_status() const override
    {
        std::ifstream meminfo("/proc/meminfo");
        std::uint64_t total_kib = 0;
        std::uint64_t available_kib = 0;
        bool have_available = false;
        std::string line;
        while (std::getline(meminfo, line)) {
            std::istringstream fields(line);
            std::string key;
            std::uint64_t value = 0;
            if (!(fields >> key >> value))
                continue;
            if (key == "MemTotal:")
                total_kib = value;
            else if (key == "MemAvailable:") {
                available_kib = value;
                have_available = true;
            }
        }
        if (total_kib == 0 || !have_available || available_kib > total_kib)
            return {};
        MemoryStatus status;
        status.total = total_kib * 1024;
        status.used = (total_kib - available_kib) * 1024;
        status.load = std::uint32_t(std::lround(100.0 * double(status.used) / double(status.total)));
        return status;
    }

    int run_shell_wait(std::string_view command_line) const override
    {
        int pipe_fds[2];
        if (::pipe2(pipe_fds, O_CLOEXEC) != 0)
            throw PlatformError(errno_text("pipe", errno));
        Fd read_end(pipe_fds[0]);
        Fd write_end(pipe_fds[1]);

        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        ::posix_spawn_file_actions_adddup2(&actions, write_end.get(), 1);
        ::posix_spawn_file_actions_adddup2(&actions, write_end.get(), 2);
        const std::string command(command_line);
        const char* const argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
        pid_t pid = 0;
        try {
            pid = spawn(argv, &actions, false);
        } catch (...) {
            ::posix_spawn_file_actions_destroy(&actions);
            throw;
        }
        ::posix_spawn_file_actions_destroy(&actions);
        write_end.reset();

        // The output is collected only so the command never blocks on a full pipe.
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(read_end.get(), buffer, sizeof buffer);
            if (got > 0 || (got < 0 && errno == EINTR))
                continue;
            break;
        }
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR)
                throw PlatformError(errno_text("waitpid", errno));
        }
        if (WIFEXITED(status))
            return WEXITSTATUS(status);
        return 128 + WTERMSIG(status);
    }

    void start_shell(std::string_view command_line) const override
    {
        const std::string command(command_line);
        const char* const argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
        reap_in_background(spawn(argv, nullptr, false));
    }

    void open_url(std::string_view url) const override
    {
        // The address is one argument, never shell text.
        const std::string address(url);
        const char* const argv[] = {"xdg-open", address.c_str(), nullptr};
        reap_in_background(spawn(argv, nullptr, true));
    }

    fs::path env_root(EnvRoot root) const override
    {
        // No Windows defaults here: "C:\Windows" would be a relative path on POSIX.
        return env_path(std::string(env_root_name(root)).c_str());
    }

    fs::path temp_dir() const override
    {
        const fs::path tmpdir = env_path("TMPDIR");
        return tmpdir.empty() ? fs::path("/tmp") : tmpdir;
    }

    fs::path home_dir() const override
    {
        if (const char* home = std::getenv("HOME"))
            return home;
        return account_home();
    }

    std::vector<fs::path> home_dirs() const override
    {
        std::vector<fs::path> homes;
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
        return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
            && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    }
};

}  // namespace

const Platform& real_platform()
{
    static const PosixPlatform instance;
    return instance;
}

fs::path executable_dir()
{
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self.parent_path();
}

std::string_view native_line_end()
{
    return "\n";
}

void set_env_var(std::string_view name, const std::string* value)
{
    const std::string key(name);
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
    if (!::localtime_r(&moment, &local))
        return std::nullopt;
    return ClockTime {local.tm_hour, local.tm_min, local.tm_sec};
}

std::optional<std::string> read_small_regular_file(const fs::path& path, std::size_t max_bytes)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const Fd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)
        || std::uint64_t(info.st_size) > max_bytes)
        return std::nullopt;
    // The file may grow after fstat: read one byte past the limit to notice.
    std::string bytes;
    char chunk[65536];
    while (bytes.size() <= max_bytes) {
        const ssize_t got = ::read(file.get(), chunk, std::min(sizeof chunk, max_bytes + 1 - bytes.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        bytes.append(chunk, std::size_t(got));
    }
    if (bytes.size() > max_bytes)
        return std::nullopt;
    return bytes;
}

std::string replace_file_contents(const fs::path& target, std::string_view bytes)
{
    if (target.empty())
        return "no file name";
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // Built by appends: GCC 12 warns falsely (-Wrestrict) on "." + name at -O3.
    std::string temp_leaf = ".";
    temp_leaf += target.filename().string();
    temp_leaf += ".XXXXXX";
    std::string temp_name = (folder / temp_leaf).string();
    const int fd = ::mkostemp(temp_name.data(), O_CLOEXEC);
    if (fd < 0)
        return errno_text(temp_name, errno);
    Fd file(fd);
    std::string failure;
    for (std::size_t done = 0; done < bytes.size() && failure.empty();) {
        const ssize_t wrote = ::write(file.get(), bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0)
            failure = errno_text(temp_name, errno);
        else
            done += std::size_t(wrote);
    }
    // Keep the permissions of the file being replaced; a new one stays private (0600).
    struct stat old_info {};
    if (failure.empty() && ::stat(target.c_str(), &old_info) == 0)
        ::fchmod(file.get(), old_info.st_mode & 07777);
    if (failure.empty() && ::fsync(file.get()) != 0)
        failure = errno_text(temp_name, errno);
    if (::close(file.release()) != 0 && failure.empty())
        failure = errno_text(temp_name, errno);
    if (failure.empty() && ::rename(temp_name.c_str(), target.c_str()) != 0)
        failure = errno_text(target.string(), errno);
    if (!failure.empty())
        ::unlink(temp_name.c_str());
    return failure;
}

}  // namespace sovex::platform

// Automatic cleaning on Linux: a systemd user timer and service, written to
// the user's unit folder and driven through systemctl --user. The run lock is
// an flock, which the kernel drops with the process however it ends.
#include "platform/auto_task.hpp"
#include "platform/posix_calls.hpp"
#include "platform/processes.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sovex::platform {

namespace fs = std::filesystem;

namespace {

// The folder systemd reads the user's own units from.
fs::path unit_folder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/')
        return fs::path(config) / "systemd" / "user";
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        throw PlatformError("no home folder: the systemd user units have no place");
    return fs::path(home) / ".config" / "systemd" / "user";
}

// systemd's own test: this folder exists only while systemd runs the system.
bool systemd_running()
{
    const char* root = std::getenv("SOVEX_SYSTEMD_RUNTIME");  // tests point it at a sandbox
    struct stat info {};
    return ::lstat(root && *root ? root : "/run/systemd/system", &info) == 0 && S_ISDIR(info.st_mode);
}

void require_systemd()
{
    if (!systemd_running())
        throw PlatformError("systemd is not running on this system, so automatic cleaning cannot be scheduled "
                            "(it needs a systemd user session; without one, run \"sovex-cli auto\" from cron)");
}

// systemctl --user with `arguments`; its own message when it fails.
processes::ProgramRun systemctl(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {"systemctl", "--user"});
    return processes::run_program(arguments);
}

void systemctl_or_throw(const std::vector<std::string>& arguments)
{
    const processes::ProgramRun run = systemctl(arguments);
    if (run.status == 0)
        return;
    std::string message = run.output;
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    std::string command = "systemctl --user";
    for (const std::string& argument : arguments)
        command += " " + argument;
    throw PlatformError(command + " failed (status " + std::to_string(run.status) + ")"
                        + (message.empty() ? std::string() : ": " + message));
}

// The unit file's text, or nothing when there is none.
std::optional<std::string> unit_text(const fs::path& file)
{
    const SmallFileRead read = read_small_regular_file(file, 64 * 1024);
    if (read.outcome == SmallFileRead::Outcome::read)
        return read.bytes;
    return std::nullopt;
}

void put_unit(const fs::path& file, const std::optional<std::string>& text)
{
    if (!text) {
        std::error_code ignored;
        fs::remove(file, ignored);
        return;
    }
    if (const std::string error = replace_file_contents(file, *text); !error.empty())
        throw PlatformError(path_to_utf8(file) + ": " + error);
}

class SystemdScheduler final : public AutoScheduler {
public:
    fs::path auto_program() const override { return executable_dir() / "sovex-cli"; }

    void install(const AutoTask& task) const override
    {
        require_systemd();
        const SystemdUnits units = systemd_units(task);
        const fs::path folder = unit_folder();
        const fs::path service = folder / SYSTEMD_SERVICE_NAME;
        const fs::path timer = folder / SYSTEMD_TIMER_NAME;
        const std::optional<std::string> old_service = unit_text(service);
        const std::optional<std::string> old_timer = unit_text(timer);
        std::error_code error;
        fs::create_directories(folder, error);
        if (error)
            throw PlatformError(path_to_utf8(folder) + ": " + error.message());
        try {
            put_unit(service, units.service);
            put_unit(timer, units.timer);
            systemctl_or_throw({"daemon-reload"});
            systemctl_or_throw({"enable", std::string(SYSTEMD_TIMER_NAME)});
            // A timer already running keeps its old schedule until restarted.
            systemctl_or_throw({"restart", std::string(SYSTEMD_TIMER_NAME)});
        } catch (const PlatformError&) {
            // What was there before comes back, so a failure changes nothing.
            try {
                put_unit(service, old_service);
                put_unit(timer, old_timer);
                systemctl({"daemon-reload"});
                if (!old_timer)
                    systemctl({"disable", std::string(SYSTEMD_TIMER_NAME)});
            } catch (const PlatformError&) {
            }
            throw;
        }
    }

    void remove() const override
    {
        const fs::path folder = unit_folder();
        const fs::path service = folder / SYSTEMD_SERVICE_NAME;
        const fs::path timer = folder / SYSTEMD_TIMER_NAME;
        if (!unit_text(timer) && !unit_text(service))
            return;
        require_systemd();
        systemctl_or_throw({"disable", "--now", std::string(SYSTEMD_TIMER_NAME)});
        put_unit(timer, std::nullopt);
        put_unit(service, std::nullopt);
        systemctl_or_throw({"daemon-reload"});
    }

    bool installed() const override
    {
        if (!systemd_running() || !unit_text(unit_folder() / SYSTEMD_TIMER_NAME))
            return false;
        try {
            return systemctl({"is-enabled", "--quiet", std::string(SYSTEMD_TIMER_NAME)}).status == 0;
        } catch (const PlatformError&) {
            return false;
        }
    }

    std::optional<std::time_t> next_run() const override
    {
        if (!installed())
            return std::nullopt;
        try {
            // "@1766059200" with --timestamp=unix; empty or "n/a" when not armed.
            const processes::ProgramRun run = systemctl(
                {"show", "--property=NextElapseUSecRealtime", "--value", "--timestamp=unix",
                 std::string(SYSTEMD_TIMER_NAME)});
            if (run.status != 0 || !run.output.starts_with('@'))
                return std::nullopt;
            char* end = nullptr;
            const long long seconds = std::strtoll(run.output.c_str() + 1, &end, 10);
            if (end == run.output.c_str() + 1 || seconds <= 0)
                return std::nullopt;
            return std::time_t(seconds);
        } catch (const PlatformError&) {
            return std::nullopt;
        }
    }
};

}  // namespace

const AutoScheduler& real_auto_scheduler()
{
    static const SystemdScheduler scheduler;
    return scheduler;
}

RunLock::RunLock(RunLock&& other) noexcept : handle_(std::exchange(other.handle_, INVALID)) {}

RunLock& RunLock::operator=(RunLock&& other) noexcept
{
    if (this != &other) {
        if (held())
            ::close(int(handle_));
        handle_ = std::exchange(other.handle_, INVALID);
    }
    return *this;
}

RunLock::~RunLock()
{
    if (held())
        ::close(int(handle_));
}

RunLock::Attempt RunLock::try_take(const fs::path& file)
{
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        const int error = errno;
        const std::string why = error == ELOOP ? "is a link, which is never followed" : std::strerror(error);
        return {Outcome::failed, {}, path_to_utf8(file) + ": " + why};
    }
    RunLock lock(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return {Outcome::failed, {}, path_to_utf8(file) + ": not a regular file"};
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK)
            return {Outcome::busy, {}, {}};
        return {Outcome::failed, {}, path_to_utf8(file) + ": " + std::strerror(errno)};
    }
    return {Outcome::taken, std::move(lock), {}};
}

std::optional<LocalTime> local_time(std::time_t moment)
{
    std::tm local {};
    if (!::localtime_r(&moment, &local))
        return std::nullopt;
    return LocalTime {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,    local.tm_hour,
                      local.tm_min,         local.tm_sec,     int(local.tm_gmtoff / 60)};
}

}  // namespace sovex::platform

#pragma once
// Automatic cleaning is the system's own schedule: a Task Scheduler task for
// the current user on Windows, a systemd user timer and service on Linux. The
// system starts the program at the time it keeps; the program keeps no
// schedule of its own.
//
// Contract:
// - install replaces whatever task of ours is there, whole or not at all: on
//   failure it throws PlatformError with the system's text and leaves the task
//   that was there before (or none) in place.
// - remove leaves no task of ours; no task there is no error.
// - Only this user's own task is touched: no administrator rights are needed
//   and no other account's task is seen.

#include "platform/platform.hpp"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sovex::platform {

// When the system starts the run. low_space: at log-on and once a day, and
// the run itself decides whether free space is low enough to clean.
enum class AutoPeriod { daily, weekly, monthly, low_space };

// Daily, weekly (Mondays) and monthly (the 1st) runs start at this hour of
// local time, or as soon as possible after it when the machine was off.
inline constexpr int AUTO_RUN_HOUR = 12;

struct AutoTask {
    AutoPeriod period = AutoPeriod::daily;
    // The program the system starts, with its arguments: on Windows a program
    // without a window, so nothing flashes on the screen.
    std::filesystem::path program;
    std::vector<std::string> arguments;
};

class AutoScheduler {
public:
    virtual ~AutoScheduler() = default;

    // The program a task runs: the windowless one beside this executable on
    // Windows (sovex-auto.exe), sovex-cli elsewhere.
    virtual std::filesystem::path auto_program() const = 0;
    // Throws PlatformError with the system's text (where the system has no
    // scheduler, a text that says so).
    virtual void install(const AutoTask& task) const = 0;
    // Throws PlatformError with the system's text.
    virtual void remove() const = 0;
    // Whether a task of ours is registered now.
    virtual bool installed() const = 0;
    // When the system will start the task next; nothing when none is
    // registered or the system cannot tell.
    virtual std::optional<std::time_t> next_run() const = 0;
};

// The real one for this operating system; lives for the whole program.
const AutoScheduler& real_auto_scheduler();

// The task's definition for Task Scheduler, as the XML RegisterTask and
// `schtasks /Create /XML` take. `user` names the account the task runs as
// (DOMAIN\name or a SID). Written on every system so its tests run anywhere.
std::string task_scheduler_xml(const AutoTask& task, std::string_view user);

// The systemd user units: the service that runs the program once, the timer
// that starts it. Throws PlatformError for a program path systemd cannot
// name (not absolute; a quote, a backslash or a control character in it).
struct SystemdUnits {
    std::string service;
    std::string timer;
};
inline constexpr std::string_view SYSTEMD_SERVICE_NAME = "sovex-auto.service";
inline constexpr std::string_view SYSTEMD_TIMER_NAME = "sovex-auto.timer";
SystemdUnits systemd_units(const AutoTask& task);

// A lock that one process holds until it releases it or ends, however it
// ends: the system frees it with the process.
class RunLock final {
public:
    RunLock() = default;
    RunLock(RunLock&& other) noexcept;
    RunLock& operator=(RunLock&& other) noexcept;
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;
    ~RunLock();

    bool held() const { return handle_ != INVALID; }

    enum class Outcome { taken, busy, failed };
    struct Attempt;
    // Never waits. The file is created when missing and never followed when
    // it is a link (failed).
    static Attempt try_take(const std::filesystem::path& file);

private:
    static constexpr std::intptr_t INVALID = -1;
    explicit RunLock(std::intptr_t handle) : handle_(handle) {}
    std::intptr_t handle_ = INVALID;
};

struct RunLock::Attempt {
    Outcome outcome = Outcome::failed;
    RunLock lock;       // taken only
    std::string error;  // failed only: the system's text
};

// Local calendar time, with the zone's offset from UTC in minutes.
struct LocalTime {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int utc_offset_minutes = 0;
};
std::optional<LocalTime> local_time(std::time_t moment);

}  // namespace sovex::platform

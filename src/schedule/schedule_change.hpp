#pragma once
// Turning automatic cleaning on, off or to another schedule: the system's
// task and the settings file change together or not at all.

#include "platform/auto_task.hpp"
#include "schedule/auto_clean.hpp"
#include "support/settings_file.hpp"

#include <ctime>
#include <optional>
#include <string>

namespace sovex {

// What the settings say and what the system holds, which may differ: a
// setting read from a file edited by hand, or a task removed by someone else.
struct ScheduleState {
    AutoCleanRead setting;
    bool task_installed = false;
    std::optional<std::time_t> next_run;
};
ScheduleState schedule_state(const Settings& settings, const platform::AutoScheduler& scheduler);

// The task that runs `auto_clean` (on).
platform::AutoTask auto_task_for(const AutoClean& auto_clean, const platform::AutoScheduler& scheduler);

// Registers the task for `wanted` (or removes it when off), then stores
// `wanted` in the settings file. Returns an empty text on success; otherwise
// the system's text, with the task as it was and nothing stored.
std::string change_schedule(SettingsFile& file, AutoClean wanted, const platform::AutoScheduler& scheduler);

}  // namespace sovex

/*
 * Keeps the system's scheduled task and the settings file in step. A change is checked first, then
 * applied to the task, then stored in the file; if storing fails, the task is set again from the
 * choice read beforehand. Failures come back as text, with an empty string for success. A separate
 * query joins the stored choice with what the scheduler reports.
 */
#include "schedule/schedule_change.hpp"

#include <system_error>

namespace sovex {

namespace fs = std::filesystem;

namespace {

platform::AutoPeriod period_of(Schedule schedule)
{
    switch (schedule) {
    case Schedule::weekly: return platform::AutoPeriod::weekly;
    case Schedule::monthly: return platform::AutoPeriod::monthly;
    case Schedule::low_space: return platform::AutoPeriod::low_space;
    case Schedule::daily:
    case Schedule::off: break;
    }
    return platform::AutoPeriod::daily;
}

// Puts the system's task in the state `auto_clean` asks for.
void apply_task(const AutoClean& auto_clean, const platform::AutoScheduler& scheduler)
{
    // Turning off comes before the program check, so it does not depend on the program being
    // there.
    if (auto_clean.schedule == Schedule::off) {
        scheduler.remove();
        return;
    }
    const platform::AutoTask task = auto_task_for(auto_clean, scheduler);
    std::error_code error;
    // With an error code the test does not throw: a path that cannot be examined counts as missing
    // and ends in the same message.
    if (!fs::is_regular_file(task.program, error))
        throw platform::PlatformError("the program automatic cleaning runs is missing: "
                                      + platform::path_to_utf8(task.program));
    scheduler.install(task);
}

}  // namespace

ScheduleState schedule_state(const Settings& settings, const platform::AutoScheduler& scheduler)
{
    ScheduleState state;
    state.setting = read_auto_clean(settings);
    state.task_installed = scheduler.installed();
    if (state.task_installed)
        state.next_run = scheduler.next_run();
    return state;
}

platform::AutoTask auto_task_for(const AutoClean& auto_clean, const platform::AutoScheduler& scheduler)
{
    return {period_of(auto_clean.schedule), scheduler.auto_program(), {"auto"}};
}

std::string change_schedule(SettingsFile& file, AutoClean wanted, const platform::AutoScheduler& scheduler)
{
    if (file.problem())
        return "the settings file " + platform::path_to_utf8(file.path()) + " has a problem to fix first";
    // Taken before any change, as the state to return to. A setting that could not be read counts
    // as off, so going back then removes the task.
    const AutoCleanRead before = read_auto_clean(file.settings());
    // Turned off with nothing ticked, the saved choice stays for next time:
    // an empty list is not one the file can hold.
    if (wanted.schedule == Schedule::off && wanted.sections.empty())
        wanted.sections = before.value.sections;
    if (wanted.sections.empty())
        return "automatic cleaning needs at least one section";
    try {
        // The task goes first: when it cannot be set, the file has not been touched.
        apply_task(wanted, scheduler);
    } catch (const std::exception& error) {
        return error.what();
    }
    std::string stored = file.change_or_fail([&wanted](Settings& settings) { store_auto_clean(settings, wanted); });
    if (stored.empty())
        return {};
    // The file kept the old choice, so the task goes back to it.
    try {
        apply_task(before.value, scheduler);
    } catch (const std::exception& error) {
        stored += "; the system's task could not be put back: ";
        stored += error.what();
    }
    return stored;
}

}  // namespace sovex

/*
 * Turns the saved schedule, the system's task and the run history into the translated lines of
 * state.schedule, and hands schedule changes to the user's settings. refresh() asks the scheduler
 * and then rereads the history, while refresh_history() touches the history alone. apply() ends in
 * refresh(), so the view follows what was read back and not what was asked for.
 */
#include "ui/app/auto_cleaning.hpp"

#include "schedule/schedule_change.hpp"
#include "support/format_bytes.hpp"
#include "ui/app/app_state.hpp"
#include "ui/widgets/qt_text.hpp"

#include <nlohmann/json.hpp>

namespace sovex::ui {

namespace {

std::string_view trigger_key(RunTrigger trigger)
{
    switch (trigger) {
    case RunTrigger::manual: return "trigger_manual";
    case RunTrigger::schedule: return "trigger_schedule";
    case RunTrigger::low_space: return "trigger_low_space";
    }
    // Reached only by a value outside the enumerators, which is then worded as a manual run.
    return "trigger_manual";
}

std::string outcome(const AppState& state, const HistoryEntry& entry)
{
    const NamedValues counts {{"freed", format_bytes(entry.freed_bytes)},
                              {"removed", entry.removed_files},
                              {"skipped", entry.skipped_files}};
    switch (entry.result) {
    case RunResult::done: return state.t("history_done", counts);
    case RunResult::stopped: return state.t("history_stopped", counts);
    // A failed run gives its reason alone; the counts go only into the other two messages.
    case RunResult::failed: return state.t("history_failed", {{"reason", entry.reason}});
    }
    return {};
}

std::string last_run_line(const AppState& state, const HistoryEntry& entry)
{
    const std::string date = shown_history_time(entry.started);
    if (entry.result == RunResult::failed)
        return state.t("last_auto_failed", {{"date", date}});
    return state.t("last_auto", {{"date", date}, {"freed", format_bytes(entry.freed_bytes)}});
}

// A message of the command line's tables, as the start of a sentence.
std::string sentence(std::string text)
{
    // Only a to z is raised: a first letter outside ASCII stays as it is, and an empty text comes
    // back as a lone full stop.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = char(text[0] - 'a' + 'A');
    return text + ".";
}

std::string state_line(const AppState& state, const ScheduleState& schedule)
{
    // The fault is tested first, since the value beside it does not stand for what the file says.
    if (schedule.setting.fault)
        return sentence(state.t("schedule_unreadable",
                                {{"member", schedule.setting.fault->member}, {"value", schedule.setting.fault->value}}));
    // Even with the schedule off, a task still registered in the system gets its own message.
    if (schedule.setting.value.schedule == Schedule::off)
        return state.t(schedule.task_installed ? "auto_state_left" : "auto_state_off");
    if (!schedule.task_installed)
        return state.t("auto_state_missing");
    const std::string next = schedule.next_run ? history_time(*schedule.next_run) : std::string();
    // A missing next run and one that history_time() turns into an empty text both end in the line
    // without a date.
    if (next.empty())
        return state.t("auto_state_on");
    return state.t("auto_state_next", {{"date", shown_history_time(next)}});
}

}  // namespace

std::string shown_history_time(const std::string& time)
{
    // The date and the minute, as the run's own clock read them.
    if (time.size() < 16 || time[10] != 'T')
        return time;
    // In "2026-12-18T12:00:04+01:00", characters 0 to 9 are the date and 11 to 15 are "12:00". The
    // length check of 16 guarantees both pieces, and a text of another shape is returned
    // unchanged.
    return time.substr(0, 10) + " " + time.substr(11, 5);
}

AutoCleaning::AutoCleaning(AppState& state, const platform::AutoScheduler& scheduler, std::filesystem::path history,
                           QObject* parent)
    : QObject(parent), state_(state), shown_(state.schedule), scheduler_(scheduler), history_(std::move(history))
{
    // Only what the main window shows: the system's task is asked for when
    // the settings window opens, not at every start.
    refresh_history();
}

void AutoCleaning::refresh()
{
    const ScheduleState schedule = schedule_state(state_.settings.file().settings(), scheduler_);
    shown_.saved_.set(schedule.setting.value);
    shown_.state_text_.set(qs(state_line(state_, schedule)));
    refresh_history();
}

void AutoCleaning::refresh_history()
{
    const HistoryRead read = read_history(history_);
    std::vector<std::string> lines;
    if (!read.error.empty())
        lines.push_back(state_.t("history_unreadable", {{"error", read.error}}));
    // The entries are walked from the back, so the last one stored comes first. An error line
    // already in the list counts towards the limit: with a limit of 6 it leaves room for five
    // runs.
    for (auto entry = read.entries.rbegin(); entry != read.entries.rend() && lines.size() < RECENT_RUNS_SHOWN;
         ++entry) {
        lines.push_back(state_.t("history_line", {{"date", shown_history_time(entry->started)},
                                                  {"trigger", state_.t(trigger_key(entry->trigger))},
                                                  {"outcome", outcome(state_, *entry)}}));
    }
    shown_.recent_lines_.set(std::move(lines));
    // Searches all the entries read, so an automatic run older than the listed ones still supplies
    // this line.
    const std::optional<HistoryEntry> last = last_automatic_run(read.entries);
    shown_.last_run_text_.set(last ? qs(last_run_line(state_, *last)) : QString());
}

std::string AutoCleaning::apply(const AutoClean& wanted)
{
    std::string error = state_.settings.change_schedule(wanted, scheduler_);
    refresh();
    return error;
}

}  // namespace sovex::ui

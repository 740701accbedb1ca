#pragma once
// Automatic cleaning as the windows show it: what is saved, when the system
// runs it next, and the recent runs the history holds. AutoCleaning is the
// only writer of AutoView; it reads the history at start and when a run
// ends, the system's task too when the settings window opens, and changes
// the schedule through the user's settings.

#include "platform/auto_task.hpp"
#include "schedule/auto_clean.hpp"
#include "schedule/history.hpp"
#include "ui/widgets/bound_value.hpp"

#include <QObject>

#include <filesystem>
#include <string>
#include <vector>

namespace sovex::ui {

class AppState;

class AutoView final {
public:
    // The saved choice, as the settings window's controls start from it.
    const BoundValue<AutoClean>& saved() const { return saved_; }
    // One line on the schedule: off, its next run, or why it will not run.
    const BoundText& state_text() const { return state_text_; }
    // "Last automatic cleaning: <date>, <freed>"; empty when there was none.
    const BoundText& last_run_text() const { return last_run_text_; }
    // The newest runs first, one line each; or why the history cannot be read.
    const BoundStrings& recent_lines() const { return recent_lines_; }

private:
    friend class AutoCleaning;

    BoundValue<AutoClean> saved_;
    BoundText state_text_;
    BoundText last_run_text_;
    BoundStrings recent_lines_;
};

// How many runs the settings window lists.
inline constexpr std::size_t RECENT_RUNS_SHOWN = 6;

class AutoCleaning final : public QObject {
    Q_OBJECT
public:
    AutoCleaning(AppState& state, const platform::AutoScheduler& scheduler, std::filesystem::path history,
                 QObject* parent = nullptr);

    const std::filesystem::path& history() const { return history_; }
    // Reads the settings, the system's task and the history again.
    void refresh();
    // Reads the history again: the recent runs and the last automatic one.
    void refresh_history();
    // Registers and stores `wanted`; the system's text when nothing changed.
    std::string apply(const AutoClean& wanted);
    // The main window's line again, in the language now in force (the
    // settings window reads the rest when it opens).
    void retranslate() { refresh_history(); }

private:
    AppState& state_;
    AutoView& shown_;
    const platform::AutoScheduler& scheduler_;
    const std::filesystem::path history_;
};

// "2026-12-18 12:00" of a history time ("2026-12-18T12:00:04+01:00"), the
// run's own local time.
std::string shown_history_time(const std::string& time);

}  // namespace sovex::ui

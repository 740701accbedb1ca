#pragma once

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstddef>
#include <functional>

namespace sovex::ui {

class AppState;
class AutoCleaning;
class Dialogs;
class RunController;
class SystemActions;

enum class SecondaryKind { cleanup, custom_clean, optimization, tools, settings, review, COUNT };

// The secondary windows, one of each kind at a time: opening a kind that is
// open gives it the focus instead. They belong to the main window.
class WindowSlots final {
public:
    WindowSlots(AppState& state, RunController& runs, SystemActions& actions, AutoCleaning& auto_cleaning,
                Dialogs& dialogs, std::function<void()> apply_language);

    // The main window, which owns every secondary window from now on.
    void set_owner(QWidget* owner) { owner_ = owner; }

    void open_cleanup_window() { open(SecondaryKind::cleanup); }
    void open_custom_clean_window() { open(SecondaryKind::custom_clean); }
    void open_optimization_window() { open(SecondaryKind::optimization); }
    void open_tools_window() { open(SecondaryKind::tools); }
    void open_settings_window() { open(SecondaryKind::settings); }
    void open_review_window() { open(SecondaryKind::review); }
    void open(SecondaryKind kind);

    // The open window of `kind`, or null.
    QWidget* window(SecondaryKind kind) const { return slot(kind).data(); }
    // Hides every open window at once and deletes it when the event loop next
    // runs: the button that asked for it may still be inside its handler.
    void close_all();

private:
    QPointer<QWidget>& slot(SecondaryKind kind) { return slots_[static_cast<std::size_t>(kind)]; }
    const QPointer<QWidget>& slot(SecondaryKind kind) const { return slots_[static_cast<std::size_t>(kind)]; }
    QWidget* make(SecondaryKind kind);

    AppState& state_;
    RunController& runs_;
    SystemActions& actions_;
    AutoCleaning& auto_cleaning_;
    Dialogs& dialogs_;
    const std::function<void()> apply_language_;
    QPointer<QWidget> owner_;
    std::array<QPointer<QWidget>, std::size_t(SecondaryKind::COUNT)> slots_;
};

}  // namespace sovex::ui

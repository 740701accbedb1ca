/*
 * Opens and closes the secondary windows through an array with one slot per kind. open() tries to
 * focus the window its slot holds; failing that, make() builds one, which is stored and shown. New
 * windows get owner_ as their first argument, so set_owner() must run before the first open().
 */
#include "ui/main_window/window_slots.hpp"

#include "ui/review/review_window.hpp"
#include "ui/run/run_controller.hpp"
#include "ui/windows/cleanup_window.hpp"
#include "ui/windows/custom_clean_window.hpp"
#include "ui/windows/optimization_window.hpp"
#include "ui/windows/settings_window.hpp"
#include "ui/windows/tools_window.hpp"

namespace sovex::ui {

WindowSlots::WindowSlots(AppState& state, RunController& runs, SystemActions& actions, AutoCleaning& auto_cleaning,
                         Dialogs& dialogs, std::function<void()> apply_language)
    : state_(state), runs_(runs), actions_(actions), auto_cleaning_(auto_cleaning), dialogs_(dialogs),
      apply_language_(std::move(apply_language))
{
}

QWidget* WindowSlots::make(SecondaryKind kind)
{
    switch (kind) {
    case SecondaryKind::cleanup:
        return new CleanupWindow(owner_, state_, runs_);
    case SecondaryKind::custom_clean:
        return new CustomCleanWindow(owner_, state_, runs_);
    case SecondaryKind::optimization:
        return new OptimizationWindow(owner_, state_, actions_);
    case SecondaryKind::tools:
        return new ToolsWindow(owner_, state_, actions_);
    case SecondaryKind::settings:
        return new SettingsWindow(owner_, state_, auto_cleaning_, dialogs_, runs_.engine(), apply_language_);
    case SecondaryKind::review:
        return new ReviewWindow(owner_, state_, runs_);
    // COUNT only sizes the slot array. It must not reach open(), where slot() would index one past
    // the end before make() is called.
    case SecondaryKind::COUNT:
        break;
    }
    return nullptr;
}

void WindowSlots::open(SecondaryKind kind)
{
    QPointer<QWidget>& window = slot(kind);
    if (focus_if_open(window))
        return;
    window = make(kind);
    window->show();
}

void WindowSlots::close_all()
{
    for (QPointer<QWidget>& window : slots_) {
        if (window) {
            window->hide();
            window->deleteLater();
        }
        // Emptied now, not when the deletion runs, so an open() right after this builds a new
        // window instead of finding the old one.
        window = nullptr;
    }
}

}  // namespace sovex::ui

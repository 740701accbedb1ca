/*
 * Carries out the user's requests to the desktop and reports them in the log and in boxes.
 * run_tool() checks the rights and completes the command, then run_native_command() checks the
 * platform, logs the line and starts it. Exceptions from opening the page, starting a command or
 * restarting end here as error boxes, so callers need not catch them.
 */
#include "ui/app/system_actions.hpp"

#include "ui/app/app_constants.hpp"
#include "ui/app/fixed_texts.hpp"
#include "ui/run/log_pump.hpp"
#include "ui/widgets/qt_text.hpp"
#include "ui/windows/dialogs.hpp"

#include <QApplication>

#include <exception>

namespace sovex::ui {

SystemActions::SystemActions(const AppState& state, LogPump& log, const platform::Platform& platform,
                             Dialogs& dialogs)
    : state_(state), log_(log), platform_(platform), dialogs_(dialogs)
{
}

QWidget* SystemActions::active_window() const
{
    QWidget* active = QApplication::activeWindow();
    // Qt gives null when none of the program's windows is active. The fallback is a QPointer, so
    // it too reads null once the main window is destroyed.
    return active ? active : main_window_.data();
}

void SystemActions::offer_support_if_needed()
{
    if (dialogs_.question(main_window_, state_.text("support_prompt")))
        open_support_page();
}

void SystemActions::open_support_page()
{
    // Logged before the attempt, so the address is in the log even when opening fails.
    log_.enqueue_log(std::string(fixed::LOG_OPENING_SUPPORT) + std::string(SUPPORT_URL));
    try {
        platform_.open_url(SUPPORT_URL);
    } catch (const std::exception& failure) {
        dialogs_.error(main_window_, state_.text("open_error", {{"error", std::string(failure.what())}}));
    }
}

bool SystemActions::windows_tools_available() const
{
    return platform_.catalogue_kind() == platform::CatalogueKind::windows;
}

void SystemActions::run_native_command(const std::string& command, const std::string& title)
{
    // Elsewhere the command would start a shell that fails out of sight.
    if (!windows_tools_available()) {
        const std::string refusal = state_.t("windows_only", {{"tool", title}});
        log_.enqueue_log(refusal);
        dialogs_.error(active_window(), qs(refusal));
        return;
    }
    log_.enqueue_log(title + ": " + command);
    try {
        // An independent process: never waited for, its end never noticed.
        platform_.start_shell(command);
    } catch (const std::exception& failure) {
        dialogs_.error(active_window(), state_.text("command_error", {{"error", std::string(failure.what())}}));
        log_.enqueue_log(std::string(fixed::LOG_COMMAND_ERROR) + title + ": " + failure.what());
    }
}

bool SystemActions::restart_as_admin()
{
    try {
        // False here is a quiet refusal without a box; only an exception brings up the error.
        if (!platform_.restart_as_admin())
            return false;
    } catch (const std::exception& failure) {
        dialogs_.error(active_window(), state_.text("command_error", {{"error", std::string(failure.what())}}));
        return false;
    }
    // The new one has started: this one closes, as from its menu.
    if (main_window_)
        main_window_->close();
    return true;
}

std::string SystemActions::tool_text(const ToolText& text) const
{
    // An empty key marks a fixed text; otherwise the key is looked up in the current language.
    return text.key.empty() ? std::string(text.fixed) : state_.t(text.key);
}

void SystemActions::run_tool(WindowsTool tool)
{
    const WindowsToolRow& row = windows_tool(tool);
    // Asked at the click, not remembered from start-up.
    if (row.needs_admin && !platform_.is_admin()) {
        dialogs_.warning(active_window(), state_.text(row.admin_refusal));
        return;
    }
    // Copied because the drive may be appended. Nothing is put between the two, so the row's
    // command must already end with any space it needs.
    std::string command(row.command);
    if (row.on_system_drive)
        command += platform_.system_drive();
    run_native_command(command, tool_text(row.title));
}

void SystemActions::show_mac_info()
{
    dialogs_.information(main_window_, qs(fixed::MAC_NOTE));
}

}  // namespace sovex::ui

/*
 * Carries out the actions that reach beyond the program's own windows: opening the support page,
 * starting shell commands, restarting with administrator rights and showing a fixed text about
 * macOS. Both cleanup actions end in run_native_command, the one place that checks for Windows,
 * logs the line and starts it. Exceptions from opening the page, starting a command or restarting
 * are caught here and become error dialogs, so callers need not handle them.
 */
#include "ui/system_actions.hpp"

#include "ui/app_constants.hpp"
#include "ui/dialogs.hpp"
#include "ui/log_pump.hpp"
#include "ui/qt_text.hpp"

#include <QApplication>

#include <exception>
#include <string_view>

namespace sovex::ui {

namespace {

constexpr std::string_view DISM_COMMAND = "Dism.exe /Online /Cleanup-Image /StartComponentCleanup";

}  // namespace

SystemActions::SystemActions(const AppState& state, LogPump& log, const platform::Platform& platform,
                             Dialogs& dialogs)
    : state_(state), log_(log), platform_(platform), dialogs_(dialogs)
{
}

// The parent for dialogs that may be raised from a secondary window. With no window of the program
// active it falls back to the main window, and the result is null if that is not set either.
QWidget* SystemActions::active_window() const
{
    QWidget* active = QApplication::activeWindow();
    return active ? active : main_window_.data();
}

void SystemActions::offer_support_if_needed()
{
    if (dialogs_.question(main_window_, state_.text("support_prompt")))
        open_support_page();
}

void SystemActions::open_support_page()
{
    log_.enqueue_log("Apertura supporto Quendal: " + std::string(SUPPORT_URL));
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
        // Built once, so the log and the dialog carry the same words.
        const std::string refusal = state_.t("windows_only", {{"tool", title}});
        log_.enqueue_log(refusal);
        dialogs_.error(active_window(), qs(refusal));
        return;
    }
    // Logged before the start, so the command line is on record even when the start throws.
    log_.enqueue_log(title + ": " + command);
    try {
        // An independent process: never waited for, its end never noticed.
        platform_.start_shell(command);
    } catch (const std::exception& failure) {
        // Only a failure to start arrives here; a command that starts and then fails goes
        // unreported.
        dialogs_.error(active_window(), state_.text("command_error", {{"error", std::string(failure.what())}}));
        log_.enqueue_log("Errore comando " + title + ": " + failure.what());
    }
}

// False covers both a refused restart, which shows nothing here, and an exception, which shows a
// dialog. In both cases this instance keeps running.
bool SystemActions::restart_as_admin()
{
    try {
        if (!platform_.restart_as_admin())
            return false;
    } catch (const std::exception& failure) {
        dialogs_.error(active_window(), state_.text("command_error", {{"error", std::string(failure.what())}}));
        return false;
    }
    // The new one has started: this one closes, as from its menu.
    if (main_window_)
        main_window_->close();
    // True means the new instance has started; the result of close() is not looked at.
    return true;
}

void SystemActions::run_dism_cleanup()
{
    // Asked at the click, not remembered from start-up.
    if (!platform_.is_admin()) {
        dialogs_.warning(active_window(), state_.text("dism_admin"));
        return;
    }
    run_native_command(std::string(DISM_COMMAND), state_.t("tool_dism"));
}

void SystemActions::run_disk_cleanup()
{
    // If system_drive() gives "C:", the line reads "cleanmgr.exe /d C:".
    run_native_command("cleanmgr.exe /d " + platform_.system_drive(), "Cleanmgr");
}

// Fixed Italian in every language.
void SystemActions::show_mac_info()
{
    dialogs_.information(main_window_,
                         QStringLiteral("Per macOS la logica cambia: niente registry cleaner o prefetch.\n"
                                        "\n"
                                        "Da pulire seriamente:\n"
                                        "- ~/Library/Caches\n"
                                        "- browser cache e storage\n"
                                        "- log applicazioni\n"
                                        "- Mail Downloads\n"
                                        "- Xcode DerivedData se presente\n"
                                        "- cache OneDrive, Dropbox e Google Drive\n"
                                        "- Cestino"));
}

}  // namespace sovex::ui

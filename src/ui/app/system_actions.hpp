#pragma once

#include "platform/platform.hpp"
#include "ui/app/app_state.hpp"
#include "ui/windows/windows_tools.hpp"

#include <QPointer>
#include <QWidget>

#include <string>


namespace sovex::ui {

class Dialogs;
class LogPump;

// What the program asks of the desktop: the support page, Windows command
// lines and the notes it shows in a box.
class SystemActions final {
public:
    SystemActions(const AppState& state, LogPump& log, const platform::Platform& platform, Dialogs& dialogs);

    // The main window: boxes go over it when no other window is active.
    void set_dialog_parent(QWidget* parent) { main_window_ = parent; }

    void offer_support_if_needed();
    void open_support_page();
    // Whether Windows' own tools can be started here: only on Windows.
    bool windows_tools_available() const;
    // Starts a Windows command line without waiting; `title` names it in
    // the log and error lines. Elsewhere it says why nothing starts.
    void run_native_command(const std::string& command, const std::string& title);
    // Starts one of Windows' tools as its row in WINDOWS_TOOLS says; one that
    // needs administrator rights asks for them at the click and warns without them.
    void run_tool(WindowsTool tool);
    // Starts Sovex again with administrator rights and, once it has started,
    // closes this one (true). Declined or failed (with an error box): false,
    // and nothing changes.
    bool restart_as_admin();
    void show_mac_info();

    // The text in the interface language: fixed, or looked up by its key.
    std::string tool_text(const ToolText& text) const;

private:
    // Over the window whose button was pressed, when there is one.
    QWidget* active_window() const;

    const AppState& state_;
    LogPump& log_;
    const platform::Platform& platform_;
    Dialogs& dialogs_;
    QPointer<QWidget> main_window_;
};

}  // namespace sovex::ui

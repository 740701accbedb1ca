// The Windows tools window and the start of Windows command lines.
#include "ui/dialogs.hpp"
#include "ui/qt_text.hpp"
#include "ui/secondary_window.hpp"
#include "ui/sovex_app.hpp"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <exception>

namespace sovex::ui {

namespace {

// Disk Cleanup always on C:, whatever the system drive.
constexpr std::string_view CLEANMGR_COMMAND = "cleanmgr.exe /d C:";
// First the dialog that fills preset 65535, then the run with that preset.
constexpr std::string_view SAGESET_COMMAND
    = R"(%SystemRoot%\System32\Cmd.exe /c Cleanmgr /sageset:65535 & Cleanmgr /sagerun:65535)";
constexpr std::string_view DISM_COMMAND = "Dism.exe /Online /Cleanup-Image /StartComponentCleanup";
constexpr std::string_view STORAGE_SENSE_COMMAND = "start ms-settings:storagesense";

QFrame* build_tools_card(SovexApp& app, QWidget* parent)
{
    QFrame* card = make_region(parent, QStringLiteral("tools_card"), Background::panel, {18, 18, 18, 18});
    QGridLayout* grid = grid_of(card);
    for (int column = 0; column < 4; ++column)
        grid->setColumnStretch(column, 1);
    place(grid,
          make_button(QStringLiteral("Cleanmgr"), BLUE_BUTTON,
                      [&app] { app.run_native_command(std::string(CLEANMGR_COMMAND), "Cleanmgr"); }),
          {0, 0}, Sticky::fill_x, {0, 0, 10, 0});
    place(grid,
          make_button(QStringLiteral("Sageset + Sagerun"), BLUE_BUTTON,
                      [&app] { app.run_native_command(std::string(SAGESET_COMMAND), app.t("advanced_cleanup")); }),
          {0, 1}, Sticky::fill_x, {0, 0, 10, 0});
    place(grid, make_button(QStringLiteral("DISM Cleanup"), GHOST_BUTTON, [&app] { app.run_dism_cleanup(); }),
          {0, 2}, Sticky::fill_x, {0, 0, 10, 0});
    place(grid,
          make_button(QStringLiteral("Storage Sense"), GHOST_BUTTON,
                      [&app] { app.run_native_command(std::string(STORAGE_SENSE_COMMAND), "Storage Sense"); }),
          {0, 3}, Sticky::fill_x);
    return card;
}

}  // namespace

void SovexApp::open_tools_window()
{
    const std::optional<OpenedWindow> opened
        = open_in_slot(tools_window, this, text("tools_title"), QStringLiteral("tools"));
    if (!opened)
        return;
    auto [window, content, grid] = *opened;
    place(grid, make_heading(text("tools_title")), {0, 0}, Sticky::left);
    place(grid, make_subtitle(text("tools_subtitle")), {1, 0}, Sticky::fill_x, {0, 8, 0, 18});
    place(grid, build_tools_card(*this, content), {2, 0}, Sticky::fill_x);
    close_rows(content, 3);
    window->show();
}

void SovexApp::run_native_command(const std::string& command, const std::string& title)
{
    enqueue_log(title + ": " + command);
    try {
        // An independent process: never waited for, its end never noticed.
        platform_.start_shell(command);
    } catch (const std::exception& failure) {
        // Over the window whose button was pressed, when there is one.
        QWidget* parent = QApplication::activeWindow();
        dialogs_->error(parent ? parent : this, text("command_error", {{"error", std::string(failure.what())}}));
        enqueue_log("Errore comando " + title + ": " + failure.what());
    }
}

void SovexApp::run_dism_cleanup()
{
    // Asked at the click, not remembered from start-up.
    if (!platform_.is_admin()) {
        QWidget* parent = QApplication::activeWindow();
        dialogs_->warning(parent ? parent : this, text("dism_admin"));
        return;
    }
    run_native_command(std::string(DISM_COMMAND), "DISM Cleanup");
}

}  // namespace sovex::ui

/*
 * Builds the window of Windows maintenance tools: a heading, a subtitle and a card with four
 * buttons, stacked in rows 0 to 2 of the content grid. The buttons only forward clicks to
 * SystemActions: two call its own cleanup methods, two pass a fixed command line to
 * run_native_command. Their callbacks hold that object by reference, so it must outlive the
 * window.
 */
#include "ui/tools_window.hpp"

#include "ui/app_state.hpp"
#include "ui/system_actions.hpp"
#include "ui/windows_only.hpp"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <string>
#include <string_view>

namespace sovex::ui {

namespace {

// First the dialog that fills preset 65535, then the run with that preset.
constexpr std::string_view SAGESET_COMMAND
    = R"(%SystemRoot%\System32\Cmd.exe /c Cleanmgr /sageset:65535 & Cleanmgr /sagerun:65535)";
// "start" is built into cmd.exe, so this line works only through a shell.
constexpr std::string_view STORAGE_SENSE_COMMAND = "start ms-settings:storagesense";

QFrame* build_tools_card(const AppState& state, SystemActions& actions, QWidget* parent)
{
    QFrame* card = make_region(parent, QStringLiteral("tools_card"), Background::panel, {18, 18, 18, 18});
    QGridLayout* grid = grid_of(card);
    for (int column = 0; column < 4; ++column)
        grid->setColumnStretch(column, 1);
    // Makes the click callback for a fixed command line. The title is copied into it, but the line
    // stays a view, which holds because both command constants live as long as the program; a view
    // of a temporary string would dangle by the time of the click.
    const auto command = [&actions](std::string_view line, std::string title) {
        return [&actions, line, title = std::move(title)] { actions.run_native_command(std::string(line), title); };
    };
    // The card's grid has no spacing, so a right pad of 10 on the first three buttons makes the
    // gaps; the last has none, which leaves the card's margin of 18 equal on both sides.
    place(grid, make_button(QStringLiteral("Cleanmgr"), BLUE_BUTTON, [&actions] { actions.run_disk_cleanup(); }), {0, 0},
          Sticky::fill_x, {0, 0, 10, 0});
    place(grid,
          make_button(QStringLiteral("Sageset + Sagerun"), BLUE_BUTTON,
                      command(SAGESET_COMMAND, state.t("advanced_cleanup"))),
          {0, 1}, Sticky::fill_x, {0, 0, 10, 0});
    place(grid, make_button(state.text("tool_dism"), GHOST_BUTTON, [&actions] { actions.run_dism_cleanup(); }),
          {0, 2}, Sticky::fill_x, {0, 0, 10, 0});
    place(grid,
          make_button(state.text("tool_storage_sense"), GHOST_BUTTON,
                      command(STORAGE_SENSE_COMMAND, state.t("tool_storage_sense"))),
          {0, 3}, Sticky::fill_x);
    disable_unless_windows(state, actions, card, grid, 1, 4);
    return card;
}

}  // namespace

ToolsWindow::ToolsWindow(QWidget* owner, const AppState& state, SystemActions& actions)
    : SecondaryWindow(owner, state.text("tools_title"), QStringLiteral("tools"))
{
    QGridLayout* grid = content_grid();
    place(grid, make_heading(state.text("tools_title")), {0, 0}, Sticky::left);
    place(grid, make_subtitle(state.text("tools_subtitle")), {1, 0}, Sticky::fill_x, {0, 8, 0, 18});
    place(grid, build_tools_card(state, actions, content()), {2, 0}, Sticky::fill_x);
    close_rows(3);
}

}  // namespace sovex::ui

/*
 * Shows three machine status lines and a column of tool buttons in one card. The status comes from
 * state.machine through bound labels, so nothing here polls for it. The buttons are made from the
 * tools listed for this window and are given the SystemActions, which, like the state, is passed
 * by reference and must outlive the window.
 */
#include "ui/windows/optimization_window.hpp"

#include "ui/app/app_state.hpp"
#include "ui/app/system_actions.hpp"
#include "ui/windows/windows_only.hpp"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace sovex::ui {

namespace {

// Bound, not copied: the line follows every status refresh while the window is open.
QLabel* status_line(const BoundText& value)
{
    QLabel* label = make_label(value.get(), Foreground::muted, ui_font(FontRole::regular, 11));
    label->setWordWrap(true);
    bind_label(label, value);
    return label;
}

QFrame* build_status_card(const AppState& state, SystemActions& actions, QWidget* parent)
{
    QFrame* card = make_region(parent, QStringLiteral("status_card"), Background::panel, {18, 18, 18, 18});
    QGridLayout* grid = grid_of(card);
    grid->setColumnStretch(0, 1);
    place(grid, status_line(state.machine.admin_text()), {0, 0}, Sticky::fill_x);
    place(grid, status_line(state.machine.disk_text()), {1, 0}, Sticky::fill_x, {0, 10, 0, 0});
    place(grid, status_line(state.machine.memory_text()), {2, 0}, Sticky::fill_x, {0, 10, 0, 0});
    int row = 3;
    // Buttons start at row 3, under the three status lines; two tools would take rows 3 and 4 and
    // leave the count at 5.
    for (const WindowsTool tool : tools_in(ToolWindow::optimization))
        place(grid, make_tool_button(actions, tool), {row++, 0}, Sticky::left, {0, 18, 0, 0});
    // Comes after the loop because it needs the next free row.
    disable_unless_windows(state, actions, card, grid, row, 1);
    return card;
}

}  // namespace

OptimizationWindow::OptimizationWindow(QWidget* owner, const AppState& state, SystemActions& actions)
    : SecondaryWindow(owner, state.text("optimization_title"), QStringLiteral("optimization"))
{
    QGridLayout* grid = content_grid();
    place(grid, make_heading(state.text("optimization_title")), {0, 0}, Sticky::left);
    place(grid, build_status_card(state, actions, content()), {1, 0}, Sticky::fill_x, {0, 18, 0, 0});
    close_rows(2);
}

}  // namespace sovex::ui

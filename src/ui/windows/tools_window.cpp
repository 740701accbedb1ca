#include "ui/windows/tools_window.hpp"

#include "ui/app/app_state.hpp"
#include "ui/app/system_actions.hpp"
#include "ui/windows/windows_only.hpp"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <vector>

namespace sovex::ui {

namespace {

QFrame* build_tools_card(const AppState& state, SystemActions& actions, QWidget* parent)
{
    QFrame* card = make_region(parent, QStringLiteral("tools_card"), Background::panel, {18, 18, 18, 18});
    QGridLayout* grid = grid_of(card);
    const std::vector<WindowsTool> tools = tools_in(ToolWindow::tools);
    const int columns = int(tools.size());
    for (int column = 0; column < columns; ++column) {
        grid->setColumnStretch(column, 1);
        const int gap = column + 1 < columns ? 10 : 0;
        place(grid, make_tool_button(actions, tools[std::size_t(column)]), {0, column}, Sticky::fill_x,
              {0, 0, gap, 0});
    }
    disable_unless_windows(state, actions, card, grid, 1, columns);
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

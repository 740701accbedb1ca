#include "ui/windows/windows_only.hpp"

#include "ui/app/app_state.hpp"
#include "ui/app/system_actions.hpp"
#include "ui/widgets/grid_helpers.hpp"
#include "ui/widgets/qt_text.hpp"
#include "ui/widgets/styles.hpp"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace sovex::ui {

namespace {

template <typename Entry>
bool disable_entry(const AppState& state, const SystemActions& actions, Entry* entry)
{
    if (actions.windows_tools_available())
        return false;
    entry->setEnabled(false);
    entry->setToolTip(state.text("windows_tools_note"));
    return true;
}

}  // namespace

QPushButton* make_tool_button(SystemActions& actions, WindowsTool tool)
{
    const WindowsToolRow& row = windows_tool(tool);
    return make_button(qs(actions.tool_text(row.label)), row.primary ? BLUE_BUTTON : GHOST_BUTTON,
                       [&actions, tool] { actions.run_tool(tool); });
}

std::vector<WindowsTool> tools_in(ToolWindow window)
{
    std::vector<WindowsTool> tools;
    for (const WindowsToolRow& row : WINDOWS_TOOLS) {
        if (row.window == window)
            tools.push_back(row.tool);
    }
    return tools;
}

void disable_unless_windows(const AppState& state, const SystemActions& actions, QFrame* card, QGridLayout* grid,
                            int row, int columns)
{
    if (actions.windows_tools_available())
        return;
    for (QPushButton* button : card->findChildren<QPushButton*>())
        button->setEnabled(false);
    QLabel* note = make_label(state.text("windows_tools_note"), Foreground::muted, ui_font(FontRole::regular, 10));
    note->setObjectName(QStringLiteral("windows_tools_note"));
    note->setWordWrap(true);
    place(grid, note, {row, 0, 1, columns}, Sticky::fill_x, {0, 14, 0, 0});
}

bool disable_unless_windows(const AppState& state, const SystemActions& actions, QAction* entry)
{
    return disable_entry(state, actions, entry);
}

bool disable_unless_windows(const AppState& state, const SystemActions& actions, QWidget* entry)
{
    return disable_entry(state, actions, entry);
}

}  // namespace sovex::ui

#pragma once

#include "ui/windows/windows_tools.hpp"

#include <vector>

class QAction;
class QFrame;
class QGridLayout;
class QPushButton;
class QWidget;

namespace sovex::ui {

class AppState;
class SystemActions;

// The button that starts `tool`, labelled and styled as its row says.
QPushButton* make_tool_button(SystemActions& actions, WindowsTool tool);
// The tools a window shows, in the table's order.
std::vector<WindowsTool> tools_in(ToolWindow window);

// Where Windows' own tools cannot start, the card's buttons are disabled and
// a note in row `row`, across `columns` columns, says where they work.
void disable_unless_windows(const AppState& state, const SystemActions& actions, QFrame* card, QGridLayout* grid,
                            int row, int columns);
// An entry that leads to Windows' tools, shown everywhere: where they cannot
// start it is disabled and its tool tip says why. True when it was disabled.
bool disable_unless_windows(const AppState& state, const SystemActions& actions, QAction* entry);
bool disable_unless_windows(const AppState& state, const SystemActions& actions, QWidget* entry);

}  // namespace sovex::ui

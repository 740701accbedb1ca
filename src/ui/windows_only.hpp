#pragma once

class QFrame;
class QGridLayout;

namespace sovex::ui {

class AppState;
class SystemActions;

// Where Windows' own tools cannot start, the card's buttons are disabled and
// a note in row `row`, across `columns` columns, says where they work.
void disable_unless_windows(const AppState& state, const SystemActions& actions, QFrame* card, QGridLayout* grid,
                            int row, int columns);

}  // namespace sovex::ui

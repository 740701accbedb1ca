#include "ui/windows_only.hpp"

#include "ui/app_state.hpp"
#include "ui/grid_helpers.hpp"
#include "ui/system_actions.hpp"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace sovex::ui {

void disable_unless_windows(const AppState& state, const SystemActions& actions, QFrame* card,
                                   QGridLayout* grid, int row, int columns)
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

}  // namespace sovex::ui

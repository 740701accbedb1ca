/*
 * Puts the heading, the subtitle and a card of five step texts in the scrolling content, and the
 * two run buttons in a bar below it. The window holds no state of its own: each button calls
 * straight into the RunController, which is kept by reference and so must outlive the window.
 */
#include "ui/windows/cleanup_window.hpp"

#include "ui/app/app_state.hpp"
#include "ui/run/run_controller.hpp"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace sovex::ui {

namespace {

QFrame* build_steps_card(const AppState& state, QWidget* parent)
{
    QFrame* card = make_region(parent, QStringLiteral("steps_card"), Background::panel, {18, 18, 18, 18});
    QGridLayout* grid = grid_of(card);
    grid->setColumnStretch(0, 1);
    place(grid, make_heading(state.text("real_sequence"), 14), {0, 0}, Sticky::left);
    int row = 1;
    for (const char* key : {"step_1", "step_2", "step_3", "step_4", "step_5"}) {
        QLabel* step = make_label(state.text(key), Foreground::muted, ui_font(FontRole::regular, 11));
        step->setWordWrap(true);
        place(grid, step, {row++, 0}, Sticky::fill_x, {0, 2, 0, 2});
    }
    return card;
}

QFrame* build_button_row(const AppState& state, RunController& runs, QWidget* parent)
{
    QFrame* row = make_region(parent, QStringLiteral("cleanup_buttons"), Background::window, {});
    QGridLayout* grid = grid_of(row);
    // run_scan honours the selection; run_clean always takes all seven sections.
    place(grid, make_button(state.text("analyze"), BLUE_BUTTON, [&runs] { runs.run_scan(); }), {0, 0},
          Sticky::left);
    place(grid, make_button(state.text("start_cleanup"), BLUE_BUTTON, [&runs] { runs.run_clean(); }), {0, 1},
          Sticky::left, {12, 0, 0, 0});
    // An empty third column takes the spare width and keeps both buttons at the left.
    grid->setColumnStretch(2, 1);
    return row;
}

}  // namespace

CleanupWindow::CleanupWindow(QWidget* owner, const AppState& state, RunController& runs)
    : SecondaryWindow(owner, state.text("cleanup_title"), QStringLiteral("cleanup"))
{
    QGridLayout* grid = content_grid();
    place(grid, make_heading(state.text("cleanup_heading")), {0, 0}, Sticky::left);
    place(grid, make_subtitle(state.text("cleanup_subtitle")), {1, 0}, Sticky::fill_x, {0, 8, 0, 18});
    place(grid, build_steps_card(state, content()), {2, 0}, Sticky::fill_x);
    // Row 3 is the first free one, after the card in row 2.
    close_rows(3);
    // Parented to the window, not to content(), since the bar sits outside the scroll area.
    add_button_bar(build_button_row(state, runs, this));
}

}  // namespace sovex::ui

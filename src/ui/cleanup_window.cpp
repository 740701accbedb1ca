// The cleanup window: the cleanup sequence, a scan of the selection and a
// full cleanup.
#include "ui/secondary_window.hpp"
#include "ui/sovex_app.hpp"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace sovex::ui {

namespace {

// The heading takes row 0 and the five steps rows 1 to 5, in the order of the key list. The only
// column stretches and the labels wrap, so a long translation grows downwards.
QFrame* build_steps_card(SovexApp& app, QWidget* parent)
{
    QFrame* card = make_region(parent, QStringLiteral("steps_card"), Background::panel, {18, 18, 18, 18});
    QGridLayout* grid = grid_of(card);
    grid->setColumnStretch(0, 1);
    place(grid, make_heading(app.text("real_sequence"), 14), {0, 0}, Sticky::left);
    int row = 1;
    for (const char* key : {"step_1", "step_2", "step_3", "step_4", "step_5"}) {
        QLabel* step = make_label(app.text(key), Foreground::muted, ui_font(FontRole::regular, 11));
        step->setWordWrap(true);
        place(grid, step, {row++, 0}, Sticky::fill_x, {0, 2, 0, 2});
    }
    return card;
}

// The click handlers hold the app by reference, so it must outlive the buttons.
QFrame* build_button_row(SovexApp& app, QWidget* parent)
{
    QFrame* row = make_region(parent, QStringLiteral("cleanup_buttons"), Background::window, {});
    QGridLayout* grid = grid_of(row);
    // run_scan honours the selection; run_clean always takes all seven sections.
    place(grid, make_button(app.text("analyze"), BLUE_BUTTON, [&app] { app.run_scan(); }), {0, 0}, Sticky::left);
    place(grid, make_button(app.text("start_cleanup"), BLUE_BUTTON, [&app] { app.run_clean(); }), {0, 1},
          Sticky::left, {12, 0, 0, 0});
    // The empty third column takes the spare width, which keeps both buttons together at the left.
    grid->setColumnStretch(2, 1);
    return row;
}

}  // namespace

void SovexApp::open_cleanup_window()
{
    const std::optional<OpenedWindow> opened
        = open_in_slot(scan_window, this, text("cleanup_title"), QStringLiteral("cleanup"));
    // Without a window returned there is nothing to fill, and the call ends here.
    if (!opened)
        return;
    auto [window, content, grid] = *opened;
    place(grid, make_heading(text("cleanup_heading")), {0, 0}, Sticky::left);
    place(grid, make_subtitle(text("cleanup_subtitle")), {1, 0}, Sticky::fill_x, {0, 8, 0, 18});
    place(grid, build_steps_card(*this, content), {2, 0}, Sticky::fill_x);
    place(grid, build_button_row(*this, content), {3, 0}, Sticky::fill_x, {0, 18, 0, 0});
    // Row 4 is the first one below the content in rows 0 to 3; another row placed above means
    // raising this number too.
    close_rows(content, 4);
    window->show();
}

}  // namespace sovex::ui

// The optimization window: the live machine status and the startup-apps page.
#include "ui/secondary_window.hpp"
#include "ui/qt_text.hpp"
#include "ui/sovex_app.hpp"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace sovex::ui {

namespace {

// Bound, not copied: the line follows every status refresh while the window is open.
QLabel* status_line(const BoundText& value)
{
    // The label starts with the current value, and the binding below takes over for later changes.
    QLabel* label = make_label(value.get(), Foreground::muted, ui_font(FontRole::regular, 11));
    label->setWordWrap(true);
    bind_label(label, value);
    return label;
}

// Stacks three bound status lines in rows 0 to 2 and the button in row 3. The button's handler
// holds `app` by reference, so the application must outlive the card.
QFrame* build_status_card(SovexApp& app, QWidget* parent)
{
    QFrame* card = make_region(parent, QStringLiteral("status_card"), Background::panel, {18, 18, 18, 18});
    QGridLayout* grid = grid_of(card);
    grid->setColumnStretch(0, 1);
    place(grid, status_line(app.admin_text), {0, 0}, Sticky::fill_x);
    place(grid, status_line(app.disk_text), {1, 0}, Sticky::fill_x, {0, 10, 0, 0});
    place(grid, status_line(app.memory_text), {2, 0}, Sticky::fill_x, {0, 10, 0, 0});
    // The ms-settings: address opens the Windows settings page for startup apps. The button sits
    // at the left, while the lines above fill the column.
    place(grid,
          make_button(app.text("startup_programs"), GHOST_BUTTON,
                      [&app] { app.run_native_command("start ms-settings:startupapps", app.t("startup_programs")); }),
          {3, 0}, Sticky::left, {0, 18, 0, 0});
    return card;
}

}  // namespace

void SovexApp::open_optimization_window()
{
    // An empty result means there is no new window to fill, so the function ends without adding
    // content a second time.
    const std::optional<OpenedWindow> opened
        = open_in_slot(opt_window, this, text("optimization_title"), QStringLiteral("optimization"));
    if (!opened)
        return;
    auto [window, content, grid] = *opened;
    place(grid, make_heading(text("optimization_title")), {0, 0}, Sticky::left);
    place(grid, build_status_card(*this, content), {1, 0}, Sticky::fill_x, {0, 18, 0, 0});
    // Rows 0 and 1 are taken by the heading and the card, so 2 is the first free row.
    close_rows(content, 2);
    window->show();
}

}  // namespace sovex::ui

/*
 * Puts the space chart of the last scan above a row with the review button and the button for
 * files a clean left behind. Both chart and buttons follow values of the run state. The window for
 * the left files is looked up at the click, because the region is built before its root widget
 * becomes part of the main window.
 */
#include "ui/main_window/scan_overview.hpp"

#include "ui/app/app_state.hpp"
#include "ui/main_window/main_window.hpp"
#include "ui/main_window/window_slots.hpp"
#include "ui/review/left_files_window.hpp"
#include "ui/widgets/grid_helpers.hpp"
#include "ui/widgets/space_chart.hpp"

#include <QFrame>
#include <QGridLayout>
#include <QPushButton>

namespace sovex::ui {

QFrame* build_scan_overview(const MainActions& app, QWidget* parent)
{
    QFrame* overview = make_region(parent, QStringLiteral("scan_overview"), Background::card, {});
    QGridLayout* grid = grid_of(overview);
    grid->setColumnStretch(0, 1);
    auto* chart = new SpaceChart(overview);
    chart->setObjectName(QStringLiteral("summary_chart"));
    chart->set_rest_label(app.state.text("chart_rest"));
    bind_space_chart(chart, app.state.run.scan_space());
    place(grid, chart, {0, 0}, Sticky::fill_x, {0, 0, 0, 10});
    QPushButton* details =
        make_button(app.state.text("review_title"), GHOST_BUTTON, [&app] { app.windows.open_review_window(); });
    details->setObjectName(QStringLiteral("review_button"));
    // The menu's entry for the same window is bound to this value too, so the two are enabled
    // together.
    bind_enabled(details, app.state.run.review_ready());
    QFrame* buttons = make_region(overview, QStringLiteral("scan_overview_buttons"), Background::card, {});
    QGridLayout* row = grid_of(buttons);
    // The empty third column takes the spare width and keeps both buttons together at the left.
    row->setColumnStretch(2, 1);
    place(row, details, {0, 0}, Sticky::left);
    // After a clean that left files: the list of them and why, which the
    // activity log alone loses to the next run.
    QPushButton* left = make_button(app.state.text("left_files_title"), GHOST_BUTTON,
                                    [&app, overview] { open_left_files_window(overview->window(), app.state); });
    left->setObjectName(QStringLiteral("left_files_button"));
    // The summary text is only the trigger; has_left_files decides. The list of left files must
    // therefore be in the state before the summary changes, or the button shows the earlier
    // answer.
    follow(app.state.run.summary_text(), left, [left, &app] { left->setVisible(has_left_files(app.state)); });
    place(row, left, {0, 1}, Sticky::left, {8, 0, 0, 0});
    place(grid, buttons, {1, 0}, Sticky::fill_x);
    return overview;
}

}  // namespace sovex::ui

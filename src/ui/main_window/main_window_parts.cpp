/*
 * Builds the header, progress strip, card body and footer of the main window, each a region frame
 * with its own grid. Clicks go out through the references in MainActions, while run and machine
 * values come back through bindings to the state, so nothing here polls. Texts from state.text are
 * read once at build, which is why a language change takes a full rebuild. The button handlers
 * keep a reference to the MainActions object itself, so it must outlive the widgets, as the
 * window's actions_ member does.
 */
#include "ui/main_window/main_window_parts.hpp"

#include "ui/app/app_constants.hpp"
#include "ui/app/app_state.hpp"
#include "ui/app/fixed_texts.hpp"
#include "ui/app/system_actions.hpp"
#include "ui/main_window/main_window.hpp"
#include "ui/main_window/scan_overview.hpp"
#include "ui/main_window/target_list.hpp"
#include "ui/main_window/window_slots.hpp"
#include "ui/report/report_exporter.hpp"
#include "ui/run/log_pump.hpp"
#include "ui/run/run_controller.hpp"
#include "ui/widgets/grid_helpers.hpp"
#include "ui/widgets/qt_text.hpp"
#include "ui/widgets/styles.hpp"
#include "ui/widgets/value_label.hpp"
#include "ui/windows/windows_only.hpp"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>

namespace sovex::ui {

namespace {

QFont regular(int points)
{
    return ui_font(FontRole::regular, points);
}

QFont semibold(int points)
{
    return ui_font(FontRole::semibold, points);
}

// A plain QLabel, so a new text of another length makes Qt lay the card out again; wrapped lines
// need that to get their height. It starts with the current text, and bind_label ties it to later
// ones.
QLabel* bound_label(const BoundText& value, Foreground colour, const QFont& font)
{
    auto* label = make_label(value.get(), colour, font);
    bind_label(label, value);
    return label;
}

// A value that changes during a run: repainted, not laid out again, at
// each change. With an elide mode it gives up width and shows "..." where it
// was shortened, rather than widening the window.
ValueLabel* value_label(const BoundText& value, Foreground colour, const QFont& font,
                        Qt::TextElideMode elide = Qt::ElideNone)
{
    auto* label = new ValueLabel(elide);
    set_foreground(label, colour);
    label->setFont(font);
    // No text is set above, so what the label shows comes through this binding.
    bind_value_label(label, value);
    return label;
}

// Long texts of the cards break at word boundaries within the card's width.
QLabel* wrapped(QLabel* label)
{
    label->setWordWrap(true);
    return label;
}

// Lays the buttons out in two columns of equal stretch. Paddings read left, top, right, bottom:
// the left button of a pair carries 10 on its right as the gap between the columns. Heading, hint
// and support button span both columns.
QFrame* build_actions_card(const MainActions& app, QWidget* parent)
{
    QFrame* card = make_region(parent, QStringLiteral("actions"), Background::panel, {22, 22, 22, 22});
    QGridLayout* grid = grid_of(card);
    // Two by two: four labels side by side do not fit the card in every language.
    for (int column = 0; column < 2; ++column)
        grid->setColumnStretch(column, 1);
    place(grid, make_label(app.state.text("main_actions"), Foreground::text, semibold(15)), {0, 0, 1, 2}, Sticky::left);
    place(grid, make_button(app.state.text("scan_disk"), BLUE_BUTTON, [&app] { app.runs.run_scan(); }), {1, 0},
          Sticky::fill_x, {0, 18, 10, 0});
    place(grid, make_button(qs(fixed::FULL_CLEAN), BLUE_BUTTON, [&app] { app.runs.run_clean(); }), {1, 1},
          Sticky::fill_x, {0, 18, 0, 0});
    place(grid,
          make_button(qs(fixed::CUSTOM_CLEAN), GHOST_BUTTON,
                      [&app] { app.windows.open_custom_clean_window(); }),
          {2, 0}, Sticky::fill_x, {0, 10, 10, 0});
    QPushButton* tools =
        make_button(app.state.text("windows_tools"), GHOST_BUTTON, [&app] { app.windows.open_tools_window(); });
    tools->setObjectName(QStringLiteral("windows_tools_button"));
    // Shown everywhere, usable only where the tools can start; the note says why.
    disable_unless_windows(app.state, app.actions, tools);
    place(grid, tools, {2, 1}, Sticky::fill_x, {0, 10, 0, 0});
    place(grid, wrapped(make_label(app.state.text("support_hint"), Foreground::muted, regular(10))), {3, 0, 1, 2},
          Sticky::fill_x, {0, 14, 0, 0});
    place(grid, make_button(app.state.text("open_support"), GHOST_BUTTON, [&app] { app.actions.open_support_page(); }),
          {4, 0, 1, 2}, Sticky::left, {0, 12, 0, 0});
    return card;
}

// One column with fixed row numbers. Rows 2 (restart) and 5 (last automatic run) are placed once
// and then only shown or hidden, so the other rows keep their numbers whichever of the two is
// visible.
QFrame* build_metrics_card(const MainActions& app, QWidget* parent)
{
    QFrame* card = make_region(parent, QStringLiteral("metrics"), Background::panel, {22, 22, 22, 22});
    QGridLayout* grid = grid_of(card);
    grid->setColumnStretch(0, 1);
    place(grid, make_label(app.state.text("machine_status"), Foreground::text, semibold(15)), {0, 0}, Sticky::left);
    place(grid, wrapped(bound_label(app.state.machine.admin_text(), Foreground::muted, regular(11))), {1, 0}, Sticky::fill_x,
          {0, 14, 0, 0});
    // Where administrator rights would add targets, Sovex offers to restart with them.
    QPushButton* restart = make_button(app.state.text("restart_admin"), GHOST_BUTTON, [&app] {
        // Asked at the click, not when the card is built, since a run may have begun in between.
        if (app.runs.idle())  // never in the middle of a run
            app.actions.restart_as_admin();
    });
    // Must come before parentWidget() is read below: placing the button gives it the padded parent
    // that is then hidden as a whole.
    place(grid, restart, {2, 0}, Sticky::left, {0, 8, 0, 0});
    // Hidden with its padding, so the lines below keep their usual spacing.
    QWidget* holder = restart->parentWidget();
    // The handler reads the offer from the state again instead of keeping a copy, so the button
    // follows its latest value.
    follow(app.state.machine.admin_restart_offered(), holder,
           [holder, &app] { holder->setVisible(app.state.machine.admin_restart_offered().get()); });
    place(grid, wrapped(bound_label(app.state.machine.disk_text(), Foreground::muted, regular(11))), {3, 0}, Sticky::fill_x,
          {0, 6, 0, 0});
    place(grid, wrapped(bound_label(app.state.machine.memory_text(), Foreground::muted, regular(11))), {4, 0}, Sticky::fill_x,
          {0, 6, 0, 0});
    // The last run the system started by itself, hidden until there is one.
    QLabel* last_auto = wrapped(bound_label(app.state.schedule.last_run_text(), Foreground::muted, regular(11)));
    last_auto->setObjectName(QStringLiteral("last_auto_clean"));
    place(grid, last_auto, {5, 0}, Sticky::fill_x, {0, 6, 0, 0});
    // Taken after place for the same reason as the restart button's holder.
    QWidget* last_auto_holder = last_auto->parentWidget();
    // An empty text stands for no automatic run so far. The text is both the trigger and the
    // condition, so one change updates label and visibility.
    follow(app.state.schedule.last_run_text(), last_auto_holder, [last_auto_holder, &app] {
        last_auto_holder->setVisible(!app.state.schedule.last_run_text().get().isEmpty());
    });
    place(grid, make_button(app.state.text("optimization"), GHOST_BUTTON, [&app] { app.windows.open_optimization_window(); }),
          {6, 0}, Sticky::fill_x, {0, 18, 0, 0});
    // The card fills its cell; the spare height goes below the button.
    grid->setRowStretch(7, 1);
    return card;
}

// Stacks summary, target list, scan overview and percentage note. Row 4 has the only row stretch
// and its note sticks to the top, so when the log card beside it is taller, the spare height falls
// below the note and the parts above stay together.
QFrame* build_report_card(const MainActions& app, QWidget* parent)
{
    QFrame* card = make_region(parent, QStringLiteral("report_card"), Background::card, {22, 20, 22, 20});
    QGridLayout* grid = grid_of(card);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(4, 1);
    place(grid, make_label(app.state.text("summary"), Foreground::text, semibold(15)), {0, 0}, Sticky::left);
    QLabel* summary = wrapped(bound_label(app.state.run.summary_text(), Foreground::muted, regular(11)));
    summary->setObjectName(QStringLiteral("summary_label"));
    summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Lets the user mark the summary with the mouse and copy it; a QLabel does not allow that by
    // default.
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    place(grid, summary, {1, 0}, Sticky::fill_x, {0, 12, 0, 10});
    place(grid, make_target_list(app.state.run.summary_targets()), {2, 0}, Sticky::fill_x, {0, 0, 0, 12});
    QLabel* note = wrapped(make_label(qs(fixed::PERCENT_NOTE), Foreground::muted, regular(10)));
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(grid, build_scan_overview(app, card), {3, 0}, Sticky::fill_x, {0, 0, 0, 12});
    place(grid, note, {4, 0}, Sticky::top);
    return card;
}

// A title bar with the export buttons above the log view. Row 1 takes all spare height, so the log
// grows with the window while the bar keeps its own height.
QFrame* build_log_card(const MainActions& app, QWidget* parent)
{
    QFrame* card = make_region(parent, QStringLiteral("log_card"), Background::card, {22, 20, 22, 20});
    QGridLayout* grid = grid_of(card);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(1, 1);

    QFrame* top_bar = make_region(card, QStringLiteral("top_bar"), Background::card, {});
    QGridLayout* bar = grid_of(top_bar);
    bar->setColumnStretch(0, 1);
    place(bar, make_label(app.state.text("live_activity"), Foreground::text, semibold(15)), {0, 0}, Sticky::left);
    place(bar, make_button(app.state.text("export_txt"), GHOST_BUTTON, [&app] { app.exporter.export_txt(); }), {0, 1},
          Sticky::right, {8, 0, 0, 0});
    place(bar, make_button(app.state.text("export_pdf"), GHOST_BUTTON, [&app] { app.exporter.export_pdf(); }), {0, 2},
          Sticky::right);
    place(grid, top_bar, {0, 0}, Sticky::fill_x, {0, 0, 0, 12});

    auto* log = new QPlainTextEdit(card);
    // MainWindow::log_widget() finds the view by this name; under another name it would return
    // null.
    log->setObjectName(QStringLiteral("log_widget"));
    set_background(log, Background::log);
    log->setReadOnly(true);
    // Otherwise the document would keep an undo history of its changes, growing along with the
    // log.
    log->setUndoRedoEnabled(false);
    log->setFrameShape(QFrame::NoFrame);
    log->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Breaks at spaces where it can, but inside a word where it must, so a long path without
    // spaces still fits the width.
    log->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Lines wrap at the view's width. A bar that appeared only once the log overflowed would
    // narrow the view and wrap all the text again.
    log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log->setFont(ui_font(FontRole::mono, 10));
    place(grid, log, {1, 0}, Sticky::fill);
    // From here on the log pump holds this view. MainWindow::rebuild_ui therefore attaches null
    // before it drops the old widgets, and this call hands over the new view.
    app.log.attach_view(log);
    return card;
}

}  // namespace

// Logo, three lines of text and the settings button in three columns. The middle column takes the
// spare width, which keeps the button at the right edge.
QFrame* build_header(const MainActions& app, QWidget* parent)
{
    QFrame* header = make_region(parent, QStringLiteral("header"), Background::window, {28, 24, 28, 24});
    QGridLayout* grid = grid_of(header);
    grid->setColumnStretch(1, 1);

    // Filled by the window's load_logo.
    auto* logo = new QLabel;
    // MainWindow::logo_label() looks the label up by this name, once the regions are inside the
    // central widget.
    logo->setObjectName(QStringLiteral("logo_label"));
    set_background(logo, Background::window);
    place(grid, logo, {0, 0, 3, 1}, Sticky::left);

    place(grid, make_label(qs(fixed::BRAND), Foreground::accent_alt, semibold(13)), {0, 1},
          Sticky::bottom_left, {18, 0, 0, 0});
    place(grid, make_label(qs(APP_NAME), Foreground::text, semibold(28)), {1, 1}, Sticky::top_left,
          {18, 0, 0, 0});
    place(grid, make_label(app.state.text("tagline"), Foreground::muted, regular(11)), {2, 1}, Sticky::top_left,
          {18, 6, 0, 0});
    place(grid, make_button(app.state.text("settings"), GHOST_BUTTON, [&app] { app.windows.open_settings_window(); }),
          {0, 2, 2, 1}, Sticky::right);
    return header;
}

// Heading and progress text in row 0, the bar in row 1 and the status row in row 2, the last two
// across both columns.
QFrame* build_progress_strip(const MainActions& app, QWidget* parent)
{
    QFrame* strip = make_region(parent, QStringLiteral("progress_strip"), Background::panel, {28, 14, 28, 14});
    QGridLayout* grid = grid_of(strip);
    grid->setColumnStretch(1, 1);
    place(grid, make_label(qs(fixed::PROGRESS_HEADING), Foreground::text, semibold(12)), {0, 0},
          Sticky::left, {0, 0, 16, 0});
    place(grid, value_label(app.state.run.progress_text(), Foreground::text, semibold(20)), {0, 1}, Sticky::right);
    auto* bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("progress_bar"));
    set_widget_style(bar, HORIZONTAL_PROGRESSBAR);
    // With this range a value of 42 fills 42 percent of the bar. QProgressBar itself ignores a
    // value outside the range, such as 101.
    bar->setRange(0, 100);
    // The label above the bar already shows the progress text.
    bar->setTextVisible(false);
    bind_progress(bar, app.state.run.progress_value());
    place(grid, bar, {1, 0, 1, 2}, Sticky::fill_x, {0, 8, 0, 6});
    // The status line, and beside it the button that stops a run after the
    // file in hand, usable only while one goes on.
    QFrame* status_row = make_region(strip, QStringLiteral("status_row"), Background::panel, {});
    QGridLayout* row = grid_of(status_row);
    row->setColumnStretch(0, 1);
    // This column has the stretch and its text can be shortened, so a long status gives way and
    // the stop button keeps its width.
    place(row, value_label(app.state.run.status_text(), Foreground::muted, regular(10), Qt::ElideRight), {0, 0}, Sticky::fill_x);
    QPushButton* stop = make_button(app.state.text("stop"), GHOST_BUTTON, [&app] { app.runs.stop_run(); });
    stop->setObjectName(QStringLiteral("stop_button"));
    bind_enabled(stop, app.state.run.run_active());
    place(row, stop, {0, 1}, Sticky::right, {12, 0, 0, 0});
    place(grid, status_row, {2, 0, 1, 2}, Sticky::fill_x);
    return strip;
}

// Places the cards two by two inside the scroll area. The gaps of 14 come from the right and
// bottom paddings of the inner edges only, so the outer edges of the cards line up with the body's
// margins.
void build_body(const MainActions& app, QScrollArea* area)
{
    QFrame* body = make_scrolling_region(area, QStringLiteral("body"), Background::window, {28, 6, 28, 6});
    QGridLayout* grid = grid_of(body);
    // Spare width is shared 3 to 2: of 1000 pixels the left column gets 600 and the right 400, as
    // long as the cards' minimum widths allow it.
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    // Extra height goes to the report and log cards; the upper row stays as tall as its content.
    grid->setRowStretch(1, 1);
    place(grid, build_actions_card(app, body), {0, 0}, Sticky::fill_x, {0, 0, 14, 14});
    place(grid, build_metrics_card(app, body), {0, 1}, Sticky::fill, {0, 0, 0, 14});
    place(grid, build_report_card(app, body), {1, 0}, Sticky::fill, {0, 0, 14, 0});
    place(grid, build_log_card(app, body), {1, 1}, Sticky::fill);
}

// One line of small labels. The status text and the progress text are bound to the same state
// values as in the progress strip, so both places change together.
QFrame* build_footer(const MainActions& app, QWidget* parent)
{
    QFrame* footer = make_region(parent, QStringLiteral("footer"), Background::footer, {10, 3, 10, 3});
    QGridLayout* grid = grid_of(footer);
    // Status and detail share the spare width equally; the counter, remaining time and progress at
    // the right keep the width they need.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    place(grid, make_label(qs(fixed::STATUS_HEADING), Foreground::accent_alt, semibold(8)), {0, 0}, Sticky::left,
          {0, 0, 8, 0});
    place(grid, value_label(app.state.run.status_text(), Foreground::muted, regular(8), Qt::ElideRight), {0, 1}, Sticky::left);
    // Shortened in the middle, so the beginning and the end of a long detail both stay readable.
    ValueLabel* detail = value_label(app.state.run.progress_detail_text(), Foreground::text, ui_font(FontRole::mono, 8), Qt::ElideMiddle);
    detail->setObjectName(QStringLiteral("progress_detail"));
    place(grid, detail, {0, 2}, Sticky::fill_x, {8, 0, 8, 0});
    place(grid, value_label(app.state.run.progress_counter_text(), Foreground::muted, regular(8)), {0, 3}, Sticky::right);
    place(grid, value_label(app.state.run.progress_eta_text(), Foreground::muted, regular(8)), {0, 4}, Sticky::right,
          {8, 0, 0, 0});
    place(grid, value_label(app.state.run.progress_text(), Foreground::text, semibold(9)), {0, 5}, Sticky::right,
          {8, 0, 0, 0});
    return footer;
}

}  // namespace sovex::ui

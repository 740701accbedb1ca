/*
 * Shows the files the last clean left in a two-column list of reason and path, or a short message
 * when there are none. The report is loaded from shared state through a shared pointer, and only a
 * clean report has such files. The window fills itself once in its constructor, and the opening
 * function keeps at most one of them at a time.
 */
#include "ui/review/left_files_window.hpp"

#include "engine/report_text.hpp"
#include "ui/app/app_state.hpp"
#include "ui/widgets/control_style.hpp"
#include "ui/widgets/qt_text.hpp"
#include "ui/widgets/styles.hpp"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTreeWidget>

namespace sovex::ui {

namespace {

// Null for a report of another kind. The result points into `report`, so the caller must hold the
// shared pointer for as long as it is used.
const CleanReport* clean_of(const Report& report)
{
    return std::get_if<CleanReport>(&report);
}

}  // namespace

bool has_left_files(const AppState& state)
{
    const std::shared_ptr<const Report> report = state.run.current_report().load();
    const CleanReport* clean = clean_of(*report);
    return clean && !clean->left_files.empty();
}

LeftFilesWindow::LeftFilesWindow(QWidget* owner, const AppState& state)
    : SecondaryWindow(owner, state.text("left_files_title"), QStringLiteral("left_files"))
{
    QGridLayout* grid = content_grid();
    place(grid, make_heading(state.text("left_files_title")), {0, 0}, Sticky::left);
    // Held while the rows are made: a newer run may replace the report meanwhile.
    const std::shared_ptr<const Report> report = state.run.current_report().load();
    const CleanReport* clean = clean_of(*report);
    // The report may have changed since the caller checked it, so the window copes with having
    // nothing to list. `list_` then stays null, and users of `list()` must expect that.
    if (!clean || clean->left_files.empty()) {
        place(grid, make_subtitle(state.text("left_files_none")), {1, 0}, Sticky::fill_x, {0, 8, 0, 0});
        close_rows(2);
        return;
    }
    place(grid, make_subtitle(state.text("left_files_subtitle")), {1, 0}, Sticky::fill_x, {0, 8, 0, 12});
    list_ = new QTreeWidget(content());
    list_->setObjectName(QStringLiteral("left_files_list"));
    list_->setStyle(control_style());
    list_->setFont(ui_font(FontRole::regular, 10));
    list_->setRootIsDecorated(false);
    // Lets Qt measure one row instead of each, which matters for long lists; it requires rows of
    // equal height.
    list_->setUniformRowHeights(true);
    list_->setColumnCount(2);
    list_->setHeaderLabels({state.text("left_col_reason"), state.text("left_col_path")});
    // Rows are collected first and added in one call, so the view is not updated for each file.
    QList<QTreeWidgetItem*> rows;
    rows.reserve(qsizetype(clean->left_files.size()));
    for (const LeftFile& file : clean->left_files) {
        // Control characters in a file name are escaped before display. The tooltip repeats the
        // path for when the column is too narrow.
        const QString path = qs(escape_controls(file.path));
        auto* row = new QTreeWidgetItem({qs(state.t(left_reason_key(file.reason))), path});
        row->setToolTip(1, path);
        rows << row;
    }
    list_->addTopLevelItems(rows);
    list_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    list_->header()->setStretchLastSection(true);
    place(grid, list_, {2, 0}, Sticky::fill);
    grid->setRowStretch(2, 1);
    // The clean lists a limited number of files and only counts the rest, so this note keeps the
    // list from passing as complete.
    if (clean->left_files_unlisted > 0) {
        QLabel* more = make_subtitle(state.text(
            "left_files_more", {{"count", clean->left_files_unlisted}, {"limit", std::uint64_t(LEFT_FILES_LISTED)}}));
        more->setObjectName(QStringLiteral("left_files_more"));
        place(grid, more, {3, 0}, Sticky::fill_x, {0, 8, 0, 0});
    }
}

void open_left_files_window(QWidget* owner, const AppState& state)
{
    // The pointer turns null by itself once the window is destroyed, so the next call builds a new
    // one from the report current then. A window still open keeps its old rows.
    static QPointer<QWidget> open;
    if (focus_if_open(open))
        return;
    open = new LeftFilesWindow(owner, state);
    open->show();
}

}  // namespace sovex::ui

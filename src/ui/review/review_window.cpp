/*
 * Builds the window where a finished scan is browsed and filtered and its ticked files are handed
 * to a clean. Without a scan the constructor leaves a single message and stops, with the model and
 * the widgets still null. Otherwise the model is made first, since chart, tree and footer all read
 * from it. Typing reaches the model's filter through a timer, ticks come back through the model's
 * signal to the footer, and the clean button passes the model's plan to the run controller.
 */
#include "ui/review/review_window.hpp"

#include "support/format_bytes.hpp"
#include "ui/app/app_state.hpp"
#include "ui/review/review_model.hpp"
#include "ui/review/share_bar_delegate.hpp"
#include "ui/run/run_controller.hpp"
#include "ui/widgets/control_style.hpp"
#include "ui/widgets/qt_text.hpp"
#include "ui/widgets/space_chart.hpp"

#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

namespace sovex::ui {

namespace {

constexpr int REQUESTED_WIDTH = 1040;
constexpr int REQUESTED_HEIGHT = 760;
// The filter is applied once the typing pauses: a pass over a million names
// per key would make typing lag.
constexpr int FILTER_PAUSE_MS = 200;
constexpr int CHART_ROWS = 6;

}  // namespace

ReviewWindow::ReviewWindow(QWidget* owner, const AppState& state, RunController& runs)
    : SecondaryWindow(owner, state.text("review_title"), QStringLiteral("review")), state_(state), runs_(runs)
{
    QGridLayout* grid = content_grid();
    place(grid, make_heading(state.text("review_title")), {0, 0}, Sticky::left);
    // This copy of the pointer holds the review for the length of the constructor. The model takes
    // its own copy of the review, so it does not depend on this one afterwards.
    const std::shared_ptr<const ScanReview> review = state.run.scan_review().get();
    if (!review || !review->files) {
        place(grid, make_subtitle(state.text("no_scan")), {1, 0}, Sticky::fill_x, {0, 8, 0, 0});
        close_rows(2);
        return;
    }
    // Only used while review_texts runs: the model receives finished strings and keeps no way back
    // to the translations.
    const auto t = [&state](std::string_view key, const NamedValues& values) { return state.t(key, values); };
    model_ = new ReviewModel(*review, review_texts(t), this);
    place(grid,
          make_subtitle(state.text("review_subtitle", {{"count", model_->total_files()},
                                                       {"size", format_bytes(model_->total_bytes())}})),
          {1, 0}, Sticky::fill_x, {0, 8, 0, 12});
    auto* chart = new SpaceChart(content(), CHART_ROWS);
    chart->setObjectName(QStringLiteral("review_chart"));
    chart->set_rest_label(state.text("chart_rest"));
    chart->set_rows(model_->space_per_target());
    place(grid, chart, {2, 0}, Sticky::fill_x, {0, 0, 0, 12});
    place(grid, build_tree_area(content()), {3, 0}, Sticky::fill);
    // The tree's row takes all spare height, so enlarging the window shows more rows instead of a
    // taller chart.
    grid->setRowStretch(3, 1);
    place(grid, build_footer(content()), {4, 0}, Sticky::fill_x, {0, 12, 0, 0});
    connect(model_, &ReviewModel::chosen_changed, this, &ReviewWindow::show_chosen);
    // A newer run replaces the scan shown here: the review closes rather than
    // offer to clean what is no longer the last scan's list.
    connect(&state.run.scan_review(), &BoundSignal::changed, this, &QWidget::close);
    // Everything was ticked while the model was being built, before the signal was connected, so
    // the footer has to be filled once by hand.
    show_chosen();
    resize_within_screen(this, {REQUESTED_WIDTH, REQUESTED_HEIGHT});
}

// Needs the model to exist already, as the tree and its header are set up from it.
QWidget* ReviewWindow::build_tree_area(QWidget* parent)
{
    QFrame* area = make_region(parent, QStringLiteral("review_tree_area"), Background::window, {});
    QGridLayout* grid = grid_of(area);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(2, 1);

    filter_box_ = new QLineEdit(area);
    filter_box_->setObjectName(QStringLiteral("review_filter"));
    filter_box_->setPlaceholderText(state_.text("review_filter"));
    filter_box_->setClearButtonEnabled(true);
    filter_box_->setFont(ui_font(FontRole::regular, 11));
    filter_pause_ = new QTimer(this);
    filter_pause_->setSingleShot(true);
    filter_pause_->setInterval(FILTER_PAUSE_MS);
    // Starting a running timer restarts it: keys at 0, 150 and 300 ms lead to one filter pass at
    // 500 ms. The overload is picked explicitly because start also has forms that take an
    // interval.
    connect(filter_box_, &QLineEdit::textChanged, filter_pause_, qOverload<>(&QTimer::start));
    connect(filter_pause_, &QTimer::timeout, this, &ReviewWindow::apply_filter);
    place(grid, filter_box_, {0, 0}, Sticky::fill_x, {0, 0, 0, 8});
    no_match_ = make_label(QString(), Foreground::muted, ui_font(FontRole::regular, 11));
    no_match_->setObjectName(QStringLiteral("review_no_match"));
    no_match_->setWordWrap(true);
    no_match_->hide();
    place(grid, no_match_, {1, 0}, Sticky::fill_x, {0, 0, 0, 8});

    tree_ = new QTreeView(area);
    tree_->setObjectName(QStringLiteral("review_tree"));
    // Every row the same height: the view never measures a million rows.
    tree_->setUniformRowHeights(true);
    // Its check boxes drawn in the palette's colours, a partly ticked row too.
    tree_->setStyle(control_style());
    tree_->setFont(ui_font(FontRole::regular, 10));
    tree_->setModel(model_);
    // The view does not take ownership of a column's delegate, so the tree is made its parent to
    // have it deleted along with the tree.
    tree_->setItemDelegateForColumn(ReviewModel::SHARE, new ShareBarDelegate(ReviewModel::SHARE_ROLE, tree_));
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The header has sections only once the model is set, so the column modes and widths below
    // must come after setModel.
    QHeaderView* header = tree_->header();
    // A tree's header stretches its last column by default, which would compete with the column
    // meant to stretch.
    header->setStretchLastSection(false);
    for (const ReviewColumnRow& column : REVIEW_COLUMNS) {
        // A width of 0 marks the column that takes the remaining space; the others start at their
        // width and can be dragged.
        if (column.width == 0) {
            header->setSectionResizeMode(column.column, QHeaderView::Stretch);
            continue;
        }
        header->setSectionResizeMode(column.column, QHeaderView::Interactive);
        header->resizeSection(column.column, column.width);
    }
    // Largest first, as the model starts.
    header->setSortIndicator(ReviewModel::SIZE, Qt::DescendingOrder);
    // Enabling sorting sorts at once by the header's indicator, so the indicator is set first. As
    // it matches the model's own start, ReviewModel::sort finds nothing to change and returns.
    tree_->setSortingEnabled(true);
    place(grid, tree_, {2, 0}, Sticky::fill);
    return area;
}

// Both the label and the button are made here, but the label stays empty until show_chosen writes
// to it. The stretching first column keeps the button at the right edge.
QWidget* ReviewWindow::build_footer(QWidget* parent)
{
    QFrame* row = make_region(parent, QStringLiteral("review_footer_row"), Background::window, {});
    QGridLayout* grid = grid_of(row);
    grid->setColumnStretch(0, 1);
    footer_ = make_label(QString(), Foreground::text, ui_font(FontRole::semibold, 11));
    footer_->setObjectName(QStringLiteral("review_footer"));
    place(grid, footer_, {0, 0}, Sticky::left);
    QPushButton* clean = make_button(state_.text("review_clean"), BLUE_BUTTON, [this] { clean_chosen(); });
    clean->setObjectName(QStringLiteral("review_clean_button"));
    place(grid, clean, {0, 1}, Sticky::right, {12, 0, 0, 0});
    return row;
}

// Runs after every change of ticks, and stays cheap because the model keeps the totals up to date
// instead of counting files here.
void ReviewWindow::show_chosen()
{
    const ReviewModel::Chosen chosen = model_->chosen();
    NamedValues values {{"count", chosen.files}, {"size", format_bytes(chosen.bytes)}};
    // Sites are named only where a keep list has cookie databases pruned.
    if (model_->total_sites() == 0) {
        footer_->setText(state_.text("review_selected", values));
        return;
    }
    values.emplace_back("sites", chosen.sites);
    footer_->setText(state_.text("review_selected_cookies", values));
}

void ReviewWindow::apply_filter()
{
    const QString text = filter_box_->text().trimmed();
    model_->set_filter(text);
    // An empty tree alone reads like a scan that found nothing.
    no_match_->setText(state_.text("review_no_match", {{"text", utf8(text)}}));
    // Asked only after set_filter, since the answer depends on the rows the new filter leaves.
    no_match_->setVisible(model_->filter_hides_all());
}

// The model is null in a window opened without a scan, and this method is public, hence the test.
// If the run is refused, the window stays open with its ticks as they were.
void ReviewWindow::clean_chosen()
{
    if (model_ && runs_.run_clean_plan(model_->plan()))
        close();
}

}  // namespace sovex::ui

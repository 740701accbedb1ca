/*
 * Shows scan results per target as a three-column list of name, file count and size. The list is
 * filled once when made and again at each change of the bound rows, and its height is fitted to
 * the number of rows up to a limit.
 */
#include "ui/main_window/target_list.hpp"

#include "support/format_bytes.hpp"
#include "ui/app/fixed_texts.hpp"
#include "ui/widgets/qt_text.hpp"
#include "ui/widgets/styles.hpp"

#include <QHeaderView>
#include <QTreeWidget>

namespace sovex::ui {

namespace {

// Rows shown before the list scrolls.
constexpr int VISIBLE_ROWS = 8;

// Replaces all rows; clear() deletes the old items, so no pointer to one may be kept across a
// change.
void show_rows(QTreeWidget* list, const std::vector<ScanBreakdownEntry>& rows)
{
    list->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(rows.size()));
    for (const ScanBreakdownEntry& row : rows) {
        auto* item = new QTreeWidgetItem(
            {qs(row.label), QString::number(row.files) + qs(fixed::FILES_WORD), qs(format_bytes(row.bytes))});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        items << item;
    }
    list->addTopLevelItems(items);
    list->setVisible(!rows.empty());
    // Without rows the size hint is not positive, so the font height plus 4 stands in.
    const int row_height = list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0) : list->fontMetrics().height() + 4;
    const int shown = std::min<int>(int(rows.size()), VISIBLE_ROWS);
    // With rows of 20 pixels and no frame, 3 rows give 62 pixels; 12 rows are capped at 8, give
    // 162, and the rest scrolls.
    list->setFixedHeight(shown * row_height + 2 * list->frameWidth() + 2);
}

}  // namespace

QTreeWidget* make_target_list(const BoundValue<std::vector<ScanBreakdownEntry>>& rows)
{
    auto* list = new QTreeWidget;
    list->setObjectName(QStringLiteral("summary_targets"));
    list->setColumnCount(3);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFrameShape(QFrame::NoFrame);
    list->setFont(ui_font(FontRole::regular, 10));
    set_background(list, Background::log);
    set_foreground(list, Foreground::muted);
    // The name takes what the numbers leave; the numbers are never cut.
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    list->setTextElideMode(Qt::ElideMiddle);
    // Comes after the font is set, because the row height is measured here.
    show_rows(list, rows.get());
    // With the list as context and the rows as sender, the connection ends when either is
    // destroyed.
    QObject::connect(&rows, &BoundSignal::changed, list, [list, &rows] { show_rows(list, rows.get()); });
    return list;
}

}  // namespace sovex::ui

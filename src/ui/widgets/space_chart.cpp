/*
 * Draws rows of byte counts as horizontal bars. set_rows sorts the rows, folds the surplus into
 * one and stores the result in shown_, which the size hints, the column width and paintEvent all
 * read. The height follows from the number of rows stored, so each new set asks for a layout as
 * well as a repaint.
 */
#include "ui/widgets/space_chart.hpp"

#include "support/format_bytes.hpp"
#include "ui/widgets/palette.hpp"
#include "ui/widgets/qt_text.hpp"
#include "ui/widgets/styles.hpp"

#include <QPainter>

#include <algorithm>

namespace sovex::ui {

namespace {

constexpr int GAP = 4;            // between rows
constexpr int LABEL_SHARE = 36;  // percent of the width for the labels
constexpr int SIZE_PADDING = 8;  // between a bar and its size

}  // namespace

SpaceChart::SpaceChart(QWidget* parent, int max_rows) : QWidget(parent), max_rows_(std::max(max_rows, 1))
{
    setObjectName(QStringLiteral("space_chart"));
    setFont(ui_font(FontRole::regular, 10));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SpaceChart::set_rows(SpaceRows rows)
{
    sort_largest_first(rows);
    if (rows.size() > std::size_t(max_rows_)) {
        // The last bar sums what does not fit, so the chart still adds up.
        SpaceRow rest {rest_label_, 0};
        // One place is kept for the sum: with 8 bars allowed and 10 rows, the 7 largest stay and
        // count is 10 - 7 = 3, labelled "+3" by default.
        const auto count = rows.size() - std::size_t(max_rows_ - 1);
        for (auto it = rows.begin() + (max_rows_ - 1); it != rows.end(); ++it)
            rest.bytes += it->bytes;
        rest.label.replace(QStringLiteral("{count}"), QString::number(count));
        rows.resize(std::size_t(max_rows_ - 1));
        // Added after the sort and left last, even when the sum is larger than the first row.
        rows.push_back(std::move(rest));
    }
    shown_ = std::move(rows);
    // The vertical policy is Fixed, so the height comes from sizeHint, which changes with the row
    // count.
    updateGeometry();
    update();
}

int SpaceChart::row_height() const
{
    return fontMetrics().height() + 6;
}

QSize SpaceChart::sizeHint() const
{
    const int rows = int(shown_.size());
    return {320, rows == 0 ? 0 : rows * row_height() + (rows - 1) * GAP};
}

QSize SpaceChart::minimumSizeHint() const
{
    return {160, sizeHint().height()};
}

int SpaceChart::size_column_width() const
{
    // As wide as the widest size shown: a fixed width cut "268.0 MB" to "68.0 MB".
    const QFontMetrics metrics = fontMetrics();
    int widest = 0;
    for (const SpaceRow& row : shown_)
        widest = std::max(widest, metrics.horizontalAdvance(qs(format_bytes(row.bytes))));
    return widest + SIZE_PADDING;
}

void SpaceChart::paintEvent(QPaintEvent*)
{
    if (shown_.empty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics = fontMetrics();
    const int height = row_height();
    const int label_width = width() * LABEL_SHARE / 100;
    const int size_width = size_column_width();
    const int bar_left = label_width + 8;
    // At width 320 with a 60 pixel size column, the labels take 115, the bars start at 123 and
    // span 137; a very narrow chart still gets a span of 1.
    const int bar_span = std::max(width() - bar_left - size_width, 1);
    // Starts at 1 so that rows of zero bytes do not divide by zero. The whole list is searched
    // because the summed row at the end may be the largest.
    std::uint64_t largest = 1;
    for (const SpaceRow& row : shown_)
        largest = std::max(largest, row.bytes);

    int top = 0;
    for (const SpaceRow& row : shown_) {
        const QRect label_box(0, top, label_width, height);
        painter.setPen(color_of(MUTED));
        painter.drawText(label_box, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(row.label, Qt::ElideMiddle, label_width));
        const QRectF track(bar_left, top + 3, bar_span, height - 6);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color_of(PANEL_BG));
        painter.drawRoundedRect(track, 3, 3);
        const double share = double(row.bytes) / double(largest);
        if (row.bytes > 0) {
            // A row with any bytes keeps a visible sliver.
            QRectF bar = track;
            bar.setWidth(std::max(track.width() * share, 3.0));
            painter.setBrush(color_of(ACCENT));
            painter.drawRoundedRect(bar, 3, 3);
        }
        painter.setPen(color_of(TEXT));
        painter.drawText(QRect(width() - size_width, top, size_width, height), Qt::AlignRight | Qt::AlignVCenter,
                         qs(format_bytes(row.bytes)));
        top += height + GAP;
    }
}

void bind_space_chart(SpaceChart* chart, const BoundSpaceRows& value)
{
    // The callback keeps the addresses of chart and value, so both must be alive whenever it runs.
    follow(value, chart, [chart, &value] {
        chart->set_rows(value.get());
        chart->setVisible(!value.get().empty());
    });
}

}  // namespace sovex::ui

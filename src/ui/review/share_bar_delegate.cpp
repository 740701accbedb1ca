/*
 * Paints a cell as a rounded bar with its percentage at the right. The style draws the background
 * first, with the text taken out, and the bar and text go on top. A cell whose model gives no
 * share is left with the background alone.
 */
#include "ui/review/share_bar_delegate.hpp"

#include "ui/widgets/palette.hpp"

#include <QApplication>
#include <QPainter>

#include <algorithm>

namespace sovex::ui {

ShareBarDelegate::ShareBarDelegate(int share_role, QObject* parent)
    : QStyledItemDelegate(parent), share_role_(share_role)
{
}

void ShareBarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // Saved before it is cleared: the style would otherwise draw the text as well, underneath the
    // bar.
    const QString percent = item.text;
    item.text.clear();
    // The row's background and selection as the style draws them.
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const QVariant share = index.data(share_role_);
    if (!share.isValid())
        return;
    // The percentage on the right, the bar in the rest: thinner than the row.
    const QFontMetrics metrics(option.font);
    // Measured on the widest possible text, not the row's own, so that the tracks of all rows end
    // at the same place.
    const int text_width = metrics.horizontalAdvance(QStringLiteral("100.0%"));
    const QRect row = option.rect.adjusted(4, 0, -4, 0);
    const int bar_height = std::max(row.height() / 2, 4);
    // The lower limit of 0 covers a column dragged narrower than the text.
    const QRectF track(row.left(), row.center().y() - bar_height / 2.0 + 0.5,
                       std::max(row.width() - text_width - 8, 0), bar_height);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color_of(PANEL_BG));
    painter->drawRoundedRect(track, 2, 2);
    const double fraction = std::clamp(share.toDouble(), 0.0, 1.0);
    if (fraction > 0) {
        QRectF bar = track;
        // A tiny share stays visible: 0.001 of a 150 pixel track would be 0.15 pixels, and is
        // drawn as 2.
        bar.setWidth(std::max(track.width() * fraction, 2.0));
        painter->setBrush(color_of(ACCENT));
        painter->drawRoundedRect(bar, 2, 2);
    }
    painter->setFont(option.font);
    painter->setPen(color_of(TEXT));
    painter->drawText(QRect(row.right() - text_width, row.top(), text_width, row.height()),
                      Qt::AlignRight | Qt::AlignVCenter, percent);
    painter->restore();
}

}  // namespace sovex::ui

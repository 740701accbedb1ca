/*
 * Paints one line of text while keeping layout passes rare. sizeHint records the width it reports,
 * and setText compares each new text with that record, so the two work as a pair. paintEvent
 * shortens the text to the width at hand when an elide mode is set.
 */
#include "ui/widgets/value_label.hpp"

#include "ui/widgets/bound_value.hpp"

#include <QEvent>
#include <QPainter>
#include <QStyle>

namespace sovex::ui {

ValueLabel::ValueLabel(Qt::TextElideMode elide, QWidget* parent) : QWidget(parent), elide_(elide)
{
    // Ignored lets the layout disregard the hint's width, so a long path does not ask for a wider
    // window.
    setSizePolicy(elide_ == Qt::ElideNone ? QSizePolicy::Preferred : QSizePolicy::Ignored, QSizePolicy::Preferred);
}

int ValueLabel::text_width(const QString& text) const
{
    return fontMetrics().horizontalAdvance(text) + 1;
}

void ValueLabel::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    // A wider text than the last hint needs a new layout; anything else only a repaint.
    if (text_width(text_) > hinted_width_)
        updateGeometry();
    update();
}

void ValueLabel::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    update();
}

QSize ValueLabel::sizeHint() const
{
    // After a hint of 40 pixels, a text 35 wide only repaints and one 45 wide asks for a layout.
    hinted_width_ = text_width(text_);
    return {hinted_width_, fontMetrics().height()};
}

QSize ValueLabel::minimumSizeHint() const
{
    return {elide_ == Qt::ElideNone ? text_width(text_) : 0, fontMetrics().height()};
}

void ValueLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = elide_ == Qt::ElideNone ? text_ : fontMetrics().elidedText(text_, elide_, area.width());
    style()->drawItemText(&painter, area, int(alignment_), palette(), isEnabled(), shown, foregroundRole());
}

void ValueLabel::changeEvent(QEvent* event)
{
    // The hints are measured in the font, so a new one makes them stale.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

void bind_value_label(ValueLabel* label, const BoundText& value)
{
    follow(value, label, [label, &value] { label->setText(value.get()); });
}

}  // namespace sovex::ui

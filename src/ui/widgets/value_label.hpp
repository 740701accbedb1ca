#pragma once

#include "ui/widgets/bound_value.hpp"

#include <QString>
#include <QWidget>

namespace sovex::ui {



// A one-line value that changes many times a second during a run (percent,
// counter, time left, status, current file). A QLabel asks its window to lay
// out again at every new text; this one only repaints while the new text
// fits the room it has, and asks for more room only when it needs it.
// With an elide mode it gives up width and shows "..." where it shortened
// the text (a file path), instead of cutting it at the edge.
class ValueLabel final : public QWidget {
    Q_OBJECT
public:
    explicit ValueLabel(Qt::TextElideMode elide = Qt::ElideNone, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    void setAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int text_width(const QString& text) const;

    QString text_;
    const Qt::TextElideMode elide_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    mutable int hinted_width_ = 0;  // the width the last size hint asked for
};

// The label shows the value at once, then its latest state after each pass
// of the event loop in which it changed.
void bind_value_label(ValueLabel* label, const BoundText& value);

}  // namespace sovex::ui

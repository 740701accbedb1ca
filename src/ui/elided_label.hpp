#pragma once

#include <QLabel>

namespace sovex::ui {

// A one-line label that gives up width rather than widening its window, and
// then shows where it was shortened ("..." in the middle of a path) instead
// of cutting its text off at the edge.
class ElidedLabel final : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(Qt::TextElideMode mode, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::TextElideMode mode_;
};

}  // namespace sovex::ui

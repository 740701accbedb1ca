#pragma once

#include "ui/widgets/space_rows.hpp"

#include <QWidget>

namespace sovex::ui {

// Where the space is, as horizontal bars painted on the dark palette: label,
// bar scaled to the largest row, size. At most `max_rows` bars; the rest are
// summed in one last row labelled by `rest_label` ("{count}" is their number).
class SpaceChart final : public QWidget {
    Q_OBJECT
public:
    explicit SpaceChart(QWidget* parent = nullptr, int max_rows = 8);

    void set_rows(SpaceRows rows);
    void set_rest_label(QString label) { rest_label_ = std::move(label); }
    // The rows as painted, the summed one included (tests).
    const SpaceRows& shown_rows() const { return shown_; }
    // The width of the sizes' column: the widest size shown, measured in the
    // chart's font, and a gap before it.
    int size_column_width() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int row_height() const;

    const int max_rows_;
    QString rest_label_ = QStringLiteral("+{count}");
    SpaceRows shown_;
};

// Shows `value` now and after each change; hidden while it holds no row.
void bind_space_chart(SpaceChart* chart, const BoundSpaceRows& value);

}  // namespace sovex::ui

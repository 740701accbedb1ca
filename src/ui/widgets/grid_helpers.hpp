#pragma once

#include "ui/widgets/styles.hpp"

#include <QSize>
#include <QString>

#include <functional>

class QFrame;
class QGridLayout;
class QScrollArea;
class QLabel;
class QPushButton;
class QWidget;

namespace sovex::ui {

// Space kept around a widget inside its grid cell, in pixels.
struct Pad {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Where a widget sits in its cell: at an edge with its natural size, or
// stretched across the cell's width (centred, or at its top) or over it all.
enum class Sticky { left, right, top_left, bottom_left, fill_x, top, fill };

struct Cell {
    int row = 0;
    int column = 0;
    int row_span = 1;
    int column_span = 1;
};

// Puts `widget` in the cell; a padded widget sits in a transparent holder so
// the gap shows the background of the region around it.
void place(QGridLayout* grid, QWidget* widget, Cell cell, Sticky sticky, Pad pad = {});

// A region or card: a frame on `background` with its own grid, no gaps of
// its own, and the given inner margin.
QFrame* make_region(QWidget* parent, const QString& name, Background background, Pad margin);
QGridLayout* grid_of(QFrame* region);

// A region that scrolls vertically inside `area` once the window is too
// short for it, and is never wider than the area: nothing in it is squeezed
// below the size its texts need. Returns the region (as make_region).
QFrame* make_scrolling_region(QScrollArea* area, const QString& name, Background background, Pad margin);

// Resizes a top-level window to `wanted`, or less where the screen it is
// on (less a task bar and a title bar) is smaller; never below its minimum.
void resize_within_screen(QWidget* window, QSize wanted);

QLabel* make_label(const QString& text, Foreground colour, const QFont& font);
QPushButton* make_button(const QString& text, QLatin1StringView style, std::function<void()> action);

}  // namespace sovex::ui

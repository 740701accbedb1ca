#pragma once

#include "ui/grid_helpers.hpp"

#include <QPointer>
#include <QWidget>

#include <optional>

class QFrame;
class QGridLayout;
class QLabel;

namespace sovex::ui {

// The base of every secondary window: a top-level window owned by the main
// window (so it closes with it), not modal, destroyed when the user closes
// it. Its grid has one cell that takes all the space.
class SecondaryWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int WIDTH = 920;
    static constexpr int HEIGHT = 700;
    static constexpr int MIN_WIDTH = 840;
    static constexpr int MIN_HEIGHT = 620;

    SecondaryWindow(QWidget* owner, const QString& title);

    QGridLayout* grid() const;
};

// The single-instance rule of the window slots: true when the slot's window
// is still open, after giving it the focus. A window the user closed counts
// as absent even before Qt has deleted it.
bool focus_if_open(const QPointer<QWidget>& slot);

// The content frame that fills a secondary window: WINDOW_BG, 22 px inside,
// one stretching column, rows from the top with the spare height below them.
QFrame* add_content_frame(SecondaryWindow* window, const QString& name);

// A window an opener has just made: in its slot, with its content frame.
struct OpenedWindow {
    SecondaryWindow* window;
    QFrame* content;
    QGridLayout* grid;
};

// What every opener does first: focus the slot's window while it is open (and
// return nothing), otherwise make a fresh one named "<name>_window" with its
// content frame "<name>_content" and store it in the slot.
std::optional<OpenedWindow> open_in_slot(QPointer<QWidget>& slot, QWidget* owner, const QString& title,
                                         const QString& name);
// Keeps the rows at the top: call after the last row.
void close_rows(QFrame* content, int next_row);

// The heading and the muted line under it, as every secondary window has them.
QLabel* make_heading(const QString& text, int points = 22);
QLabel* make_subtitle(const QString& text);

}  // namespace sovex::ui

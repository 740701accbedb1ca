#pragma once

#include "ui/widgets/grid_helpers.hpp"

#include <QPointer>
#include <QWidget>

class QFrame;
class QGridLayout;
class QLabel;

namespace sovex::ui {

// The base of every secondary window: a top-level window owned by the main
// window (so it closes with it), not modal, destroyed when the user closes
// it. Named "<name>_window", it is filled by a content frame "<name>_content":
// WINDOW_BG, 22 px inside, one stretching column, rows from the top.
class SecondaryWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int WIDTH = 920;
    static constexpr int HEIGHT = 700;
    static constexpr int MIN_WIDTH = 840;
    static constexpr int MIN_HEIGHT = 620;

    SecondaryWindow(QWidget* owner, const QString& title, const QString& name);

protected:
    QFrame* content() const { return content_; }
    QGridLayout* content_grid() const;
    // Keeps the rows at the top: call after the last row.
    void close_rows(int next_row);
    // A row of buttons under the scrolling content, always in view.
    void add_button_bar(QFrame* bar);

private:
    QFrame* content_ = nullptr;
};

// The single-instance rule of the window slots: true when the slot's window
// is still open, after giving it the focus. A window the user closed counts
// as absent even before Qt has deleted it.
bool focus_if_open(const QPointer<QWidget>& slot);

// The heading and the muted line under it, as every secondary window has them.
QLabel* make_heading(const QString& text, int points = 22);
QLabel* make_subtitle(const QString& text);

}  // namespace sovex::ui

/*
 * Lays out the shell that derived windows fill: a scroll area in row 0 takes the spare height, and
 * an optional button bar in row 1 stays outside it. The constructor sets up content_ and its grid,
 * so a derived constructor can place its rows at once, then call close_rows and, if wanted,
 * add_button_bar. focus_if_open lets a caller bring back a window that is still showing instead of
 * making another.
 */
#include "ui/windows/secondary_window.hpp"

#include "ui/widgets/styles.hpp"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QShortcut>

namespace sovex::ui {

SecondaryWindow::SecondaryWindow(QWidget* owner, const QString& title, const QString& name)
    : QWidget(owner, Qt::Window)
{
    setObjectName(name + QStringLiteral("_window"));
    // Closing destroys the window, so a pointer kept to it has to be a QPointer, as focus_if_open
    // expects.
    setAttribute(Qt::WA_DeleteOnClose);
    set_background(this, Background::window);
    setWindowTitle(title);
    setMinimumSize(MIN_WIDTH, MIN_HEIGHT);
    resize_within_screen(this, {WIDTH, HEIGHT});
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setRowStretch(0, 1);
    layout->setColumnStretch(0, 1);
    // On a short screen the content scrolls rather than squeezing its texts.
    auto* area = new QScrollArea(this);
    area->setObjectName(name + QStringLiteral("_scroll"));
    content_ = make_scrolling_region(area, name + QStringLiteral("_content"), Background::window, {22, 22, 22, 22});
    grid_of(content_)->setColumnStretch(0, 1);
    layout->addWidget(area, 0, 0);
    // Escape closes the window, as it does a dialog.
    auto* close_key = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close_key, &QShortcut::activated, this, &QWidget::close);
}

QGridLayout* SecondaryWindow::content_grid() const
{
    return grid_of(content_);
}

void SecondaryWindow::close_rows(int next_row)
{
    // The empty row takes the spare height, which would otherwise spread the rows apart.
    content_grid()->setRowStretch(next_row, 1);
}

void SecondaryWindow::add_button_bar(QFrame* bar)
{
    // The cast holds because the constructor installs a QGridLayout as the window's layout.
    auto* layout = static_cast<QGridLayout*>(this->layout());
    place(layout, bar, {1, 0}, Sticky::fill_x, {22, 12, 22, 18});
}

bool focus_if_open(const QPointer<QWidget>& slot)
{
    QWidget* window = slot.data();
    if (!window || !window->isVisible())
        return false;
    // Raising alone does not restore a minimized window, so that is done first.
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
    return true;
}

QLabel* make_heading(const QString& text, int points)
{
    return make_label(text, Foreground::text, ui_font(FontRole::semibold, points));
}

QLabel* make_subtitle(const QString& text)
{
    QLabel* label = make_label(text, Foreground::muted, ui_font(FontRole::regular, 11));
    label->setWordWrap(true);
    return label;
}

}  // namespace sovex::ui

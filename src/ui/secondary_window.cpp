/*
 * Creates secondary windows and the frame and labels that fill them. An opener passes its slot to
 * open_in_slot, which either focuses the window already there or builds a SecondaryWindow with a
 * content frame in cell (0, 0). The opener then adds its rows to the returned grid, calls
 * close_rows and shows the window itself. The slot is a QPointer, so it becomes null on its own
 * once Qt deletes the closed window.
 */
#include "ui/secondary_window.hpp"

#include "ui/styles.hpp"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>

namespace sovex::ui {

SecondaryWindow::SecondaryWindow(QWidget* owner, const QString& title) : QWidget(owner, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    set_background(this, Background::window);
    setWindowTitle(title);
    resize(WIDTH, HEIGHT);
    setMinimumSize(MIN_WIDTH, MIN_HEIGHT);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setRowStretch(0, 1);
    layout->setColumnStretch(0, 1);
}

QGridLayout* SecondaryWindow::grid() const
{
    // The cast relies on the constructor having installed a QGridLayout; a layout of another kind
    // here would make it invalid.
    return static_cast<QGridLayout*>(layout());
}

bool focus_if_open(const QPointer<QWidget>& slot)
{
    QWidget* window = slot.data();
    // A window made but not yet shown also counts as absent, so an opener must call show() before
    // its slot is asked again.
    if (!window || !window->isVisible())
        return false;
    // Raising and activating do not restore a minimized window, so that comes first.
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
    return true;
}

QFrame* add_content_frame(SecondaryWindow* window, const QString& name)
{
    QFrame* content = make_region(window, name, Background::window, {22, 22, 22, 22});
    grid_of(content)->setColumnStretch(0, 1);
    window->grid()->addWidget(content, 0, 0);
    return content;
}

std::optional<OpenedWindow> open_in_slot(QPointer<QWidget>& slot, QWidget* owner, const QString& title,
                                         const QString& name)
{
    if (focus_if_open(slot))
        return std::nullopt;
    auto* window = new SecondaryWindow(owner, title);
    window->setObjectName(name + QStringLiteral("_window"));
    slot = window;
    QFrame* content = add_content_frame(window, name + QStringLiteral("_content"));
    return OpenedWindow {window, content, grid_of(content)};
}

void close_rows(QFrame* content, int next_row)
{
    // The row after the last one stays empty and takes the spare height: the settings window fills
    // rows 0 to 3 and passes 4.
    grid_of(content)->setRowStretch(next_row, 1);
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

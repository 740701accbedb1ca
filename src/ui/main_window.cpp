// The main window: four regions in one column, the body scrolling between
// the progress strip and the status bar.
#include "support/resources.hpp"
#include "ui/logo.hpp"
#include "ui/main_window_parts.hpp"
#include "ui/sovex_app.hpp"
#include "ui/styles.hpp"
#include "ui/wheel.hpp"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace sovex::ui {

namespace {

// The body scrolls only through the application-wide wheel handler, so one
// notch moves it once, wherever the pointer is.
class BodyScrollArea final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void wheelEvent(QWheelEvent* event) override { event->accept(); }
};

}  // namespace

void SovexApp::build_main_window()
{
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("main_root"));
    set_background(root, Background::window);
    auto* grid = new QGridLayout(root);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(2, 1);

    grid->addWidget(build_header(*this, root), 0, 0);
    grid->addWidget(build_progress_strip(*this, root), 1, 0);

    auto* shell = new BodyScrollArea(root);
    shell->setObjectName(QStringLiteral("content_canvas"));
    set_background(shell, Background::window);
    shell->setFrameShape(QFrame::NoFrame);
    shell->setFocusPolicy(Qt::NoFocus);
    // As wide as the canvas, as tall as its content: the body scrolls vertically only.
    shell->setWidgetResizable(true);
    shell->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    shell->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    shell->viewport()->setObjectName(QStringLiteral("body_viewport"));
    set_background(shell->viewport(), Background::window);
    shell->setWidget(build_body(*this));
    grid->addWidget(shell, 2, 0);
    body_scroll_ = shell;

    grid->addWidget(build_footer(*this, root), 3, 0);

    setCentralWidget(root);
    wheel_->set_handler([this](int steps) { _mousewheel(steps); });
}

void SovexApp::load_logo()
{
    logo_photo = ui::load_logo(logo_label, resource_path("quendal_logo_official.png"));
}

void SovexApp::_mousewheel(int steps)
{
    if (steps == 0 || !body_scroll_)
        return;
    // One unit is what Qt scrolls for one notch of a scroll area.
    QScrollBar* bar = body_scroll_->verticalScrollBar();
    bar->setValue(bar->value() + steps * bar->singleStep() * QApplication::wheelScrollLines());
}

}  // namespace sovex::ui

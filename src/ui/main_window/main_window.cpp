#include "ui/main_window/main_window.hpp"

#include "platform/platform.hpp"
#include "support/resources.hpp"
#include "ui/app/app_constants.hpp"
#include "ui/app/app_state.hpp"
#include "ui/main_window/main_window_parts.hpp"
#include "ui/run/log_pump.hpp"
#include "ui/run/run_controller.hpp"
#include "ui/widgets/grid_helpers.hpp"
#include "ui/widgets/logo.hpp"
#include "ui/widgets/qt_text.hpp"
#include "ui/widgets/styles.hpp"
#include "ui/widgets/wheel.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QWheelEvent>

namespace sovex::ui {

namespace {

// The body scrolls under the pointer as Qt routes the wheel (a view inside
// it, such as the log, first scrolls itself), small deltas adding up.
class BodyScrollArea final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        // One notch moves what Qt moves a scroll area by for one notch.
        QScrollBar* bar = verticalScrollBar();
        const int notch = bar->singleStep() * QApplication::wheelScrollLines();
        const int pixels = wheel_.take(event->angleDelta(), event->pixelDelta(), notch);
        const int before = bar->value();
        bar->setValue(before + pixels);
        // At an end the turn goes on to the window, as Qt's own views let it.
        event->setAccepted(pixels == 0 || bar->value() != before);
    }

private:
    WheelAccumulator wheel_;
};

// Hidden at once, deleted when the event loop next runs: the apply button
// that started the rebuild is still inside its click handler.
void destroy_widget(QWidget* widget)
{
    widget->hide();
    widget->deleteLater();
}

}  // namespace

MainWindow::MainWindow(MainActions actions) : actions_(actions)
{
    setWindowTitle(qs(APP_NAME));
    setObjectName(QStringLiteral("main_window"));
    setMinimumSize(MAIN_MIN_WIDTH, MAIN_MIN_HEIGHT);
    resize_within_screen(this, {MAIN_WIDTH, MAIN_HEIGHT});
    const QIcon icon(qs(platform::path_to_utf8(resource_path("favicon.ico"))));
    if (!icon.isNull() && !icon.availableSizes().isEmpty())
        setWindowIcon(icon);
    // Escape stops a run, as the Stop button does; with no run it does nothing.
    auto* stop = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(stop, &QShortcut::activated, this, [this] { actions_.runs.stop_run(); });
    configure_styles(*qApp);
    build_menu();
    build_main_window();
}

void MainWindow::build_main_window()
{
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("main_root"));
    set_background(root, Background::window);
    auto* grid = new QGridLayout(root);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(2, 1);

    grid->addWidget(build_header(actions_, root), 0, 0);
    grid->addWidget(build_progress_strip(actions_, root), 1, 0);

    auto* shell = new BodyScrollArea(root);
    shell->setObjectName(QStringLiteral("content_canvas"));
    shell->viewport()->setObjectName(QStringLiteral("body_viewport"));
    build_body(actions_, shell);
    grid->addWidget(shell, 2, 0);
    body_scroll_ = shell;

    grid->addWidget(build_footer(actions_, root), 3, 0);

    setCentralWidget(root);
    load_logo();
}

void MainWindow::load_logo()
{
    logo_photo_ = ui::load_logo(logo_label(), resource_path("quendal_logo_official.png"));
}

void MainWindow::rebuild_ui()
{
    // Nothing may write into the old widgets until the new ones are there.
    actions_.log.attach_view(nullptr);
    body_scroll_ = nullptr;
    if (centralWidget())
        destroy_widget(takeCentralWidget());
    // setMenuBar hides the old bar and deletes it later.
    build_menu();
    build_main_window();
}

QPlainTextEdit* MainWindow::log_widget() const
{
    QWidget* root = centralWidget();
    return root ? root->findChild<QPlainTextEdit*>(QStringLiteral("log_widget")) : nullptr;
}

QLabel* MainWindow::logo_label() const
{
    QWidget* root = centralWidget();
    return root ? root->findChild<QLabel*>(QStringLiteral("logo_label")) : nullptr;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    Q_EMIT closed();
}

}  // namespace sovex::ui

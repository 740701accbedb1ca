// Every window in every language, at its minimum size and at its first size:
// no button, label, box or menu text is cut. A widget is cut when it is
// smaller than its size hint asks (for a wrapping label: shorter than its
// text needs at its width) or lies partly outside a parent that clips it.
#include "fakes.hpp"
#include "wait.hpp"

#include "i18n/texts.hpp"
#include "ui/app/sovex_app.hpp"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

using namespace sovex;
using namespace sovex::ui;
using sovex::test::AppRig;

namespace {

QString describe(const QWidget* widget, const QString& text)
{
    return QStringLiteral("%1 '%2' %3x%4 (wants %5x%6)")
        .arg(QString::fromLatin1(widget->metaObject()->className()), text)
        .arg(widget->width())
        .arg(widget->height())
        .arg(widget->sizeHint().width())
        .arg(widget->sizeHint().height());
}


// The part of `widget` its ancestors leave visible, up to the window or to
// the content of a scroll area (which scrolls instead of cutting).
bool inside_parents(const QWidget* widget)
{
    QRect area = widget->rect();
    const QWidget* at = widget;
    while (at->parentWidget() && !at->isWindow()) {
        const QWidget* parent = at->parentWidget();
        area.translate(at->pos());
        if (qobject_cast<const QAbstractScrollArea*>(parent ? parent->parentWidget() : nullptr))
            return true;  // `at` is a scroll area's content: the rest scrolls
        if (!parent->rect().contains(area))
            return false;
        at = parent;
    }
    return true;
}

std::optional<QString> cut(const QWidget* widget)
{
    const QSize hint = widget->sizeHint();
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->text().isEmpty())
            return std::nullopt;
        const bool fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                            : hint.width() <= label->width() && hint.height() <= label->height();
        if (!fits || !inside_parents(label))
            return describe(label, label->text());
        return std::nullopt;
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        if (button->text().isEmpty())
            return std::nullopt;
        if (hint.width() > button->width() || hint.height() > button->height() || !inside_parents(button))
            return describe(button, button->text());
        return std::nullopt;
    }
    if (const auto* box = qobject_cast<const QComboBox*>(widget)) {
        if (hint.width() > box->width() || !inside_parents(box))
            return describe(box, box->currentText());
    }
    return std::nullopt;
}

QStringList cut_texts(QWidget* window)
{
    QStringList found;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || widget->window() != window)
            continue;
        if (const std::optional<QString> what = cut(widget))
            found << *what;
    }
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        QMenuBar* bar = main->menuBar();
        for (QAction* action : bar->actions()) {
            const QRect place = bar->actionGeometry(action);
            if (place.isEmpty() || !bar->rect().contains(place))
                found << describe(bar, action->text());
        }
    }
    return found;
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// The main window and every secondary window, each opened.
QList<QWidget*> every_window(SovexApp& app)
{
    QList<QWidget*> windows {&app.window()};
    for (SecondaryKind kind : {SecondaryKind::custom_clean, SecondaryKind::cleanup, SecondaryKind::optimization,
                               SecondaryKind::tools, SecondaryKind::settings, SecondaryKind::review}) {
        app.windows().open(kind);
        windows << app.windows().window(kind);
    }
    return windows;
}

QStringList cut_at(QWidget* window, QSize size)
{
    window->resize(size);
    settle();
    return cut_texts(window);
}

}  // namespace

class FitTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void every_text_fits_data();
    void every_text_fits();
    void fits_a_small_screen();
};

void FitTests::every_text_fits_data()
{
    QTest::addColumn<int>("language");
    for (int option = 0; option < int(i18n::LANGUAGE_OPTIONS.size()); ++option)
        QTest::newRow(i18n::LANGUAGE_OPTIONS[std::size_t(option)].code.data()) << option;
}

void FitTests::every_text_fits()
{
    QFETCH(int, language);
    AppRig rig;
    SovexApp& app = *rig.app;
    // The restart as administrator is offered: its button must fit too.
    rig.platform.restart_offered = true;
    QVERIFY(::sovex::test::wait_until([&] { return app.state().machine.admin_restart_offered().get(); }));
    app.state().settings.choose_language(std::string(i18n::LANGUAGE_OPTIONS[std::size_t(language)].code));
    app.apply_language();
    app.window().show();
    // After a scan, with the summary, its target list and chart filled, and
    // the scan's review to open.
    rig.sandbox.write_file("tmp/a/file.tmp", std::string(100, 'x'));
    app.runs().run_scan();
    QVERIFY(rig.wait_idle());
    settle();
    const QList<QWidget*> windows = every_window(app);
    for (QWidget* window : windows) {
        QVERIFY(window);
        const QSize first = window->size();
        const QStringList at_first = cut_at(window, first);
        QVERIFY2(at_first.isEmpty(), qPrintable(window->objectName() + QStringLiteral(" at its first size: ")
                                                + at_first.join(QStringLiteral("; "))));
        const QStringList at_minimum = cut_at(window, window->minimumSize());
        QVERIFY2(at_minimum.isEmpty(), qPrintable(window->objectName() + QStringLiteral(" at its minimum size: ")
                                                  + at_minimum.join(QStringLiteral("; "))));
    }
}

// A 1366x768 screen at 100 %, or 1920x1080 at 150 % less a task bar and a
// title bar: 1280x680 logical pixels at most. Every window opens within the
// screen it is on (the test runs on a full HD screen and on a 150 % one).
void FitTests::fits_a_small_screen()
{
    AppRig rig;
    SovexApp& app = *rig.app;
    const QList<QWidget*> windows = every_window(app);
    for (QWidget* window : windows) {
        QVERIFY(window);
        const QSize minimum = window->minimumSize();
        QVERIFY2(minimum.width() <= 1280 && minimum.height() <= 680, qPrintable(window->objectName()));
        const QSize room = window->screen()->availableGeometry().size();
        QVERIFY2(window->width() <= room.width() && window->height() <= room.height(),
                 qPrintable(QStringLiteral("%1 %2x%3 on %4x%5").arg(window->objectName()).arg(window->width())
                                .arg(window->height()).arg(room.width()).arg(room.height())));
    }
}

QTEST_MAIN(FitTests)
#include "fit_tests.moc"

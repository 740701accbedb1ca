// What every window says and how it looks: texts in the language chosen,
// controls that can do nothing shown disabled, the activity log kept on its
// last line and across a language switch, Windows' tools on the system drive.
#include "fakes.hpp"
#include "wait.hpp"

#include "i18n/texts.hpp"
#include "ui/app/sovex_app.hpp"
#include "ui/main_window/window_slots.hpp"
#include "ui/widgets/palette.hpp"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#include <set>
#include <string>

using namespace sovex;
using namespace sovex::ui;
using sovex::test::AppRig;

Q_DECLARE_METATYPE(sovex::ui::SecondaryKind)

namespace {

// Words a German window has no reason to show; whole words, case as written.
const QStringList ENGLISH_ONLY {
    QStringLiteral("Clean"),   QStringLiteral("Cleanup"),  QStringLiteral("Storage"), QStringLiteral("Sense"),
    QStringLiteral("Scan"),    QStringLiteral("Settings"), QStringLiteral("Disk"),    QStringLiteral("Stop"),
    QStringLiteral("Apply"),   QStringLiteral("Language"), QStringLiteral("Tools"),   QStringLiteral("Remove"),
    QStringLiteral("Add"),     QStringLiteral("Folder"),   QStringLiteral("Details"), QStringLiteral("Open"),
    QStringLiteral("Export"),  QStringLiteral("Summary"),  QStringLiteral("Ready"),   QStringLiteral("Keep"),
    QStringLiteral("the"),     QStringLiteral("and"),      QStringLiteral("with"),    QStringLiteral("your"),
    QStringLiteral("you"),     QStringLiteral("files"),
};

// English texts that German writes differently.
std::set<QString> english_only_texts()
{
    std::set<QString> texts;
    for (const i18n::TextEntry& entry : i18n::TRANSLATIONS[1].texts) {
        const QString english = QString::fromUtf8(entry.text.data(), qsizetype(entry.text.size()));
        if (english != QString::fromStdString(i18n::translate("de", entry.key)))
            texts.insert(english);
    }
    return texts;
}

// Everything a person reads in the window: its title, labels, buttons, boxes,
// lists, tool tips, and the menu bar's entries.
QStringList visible_texts(QWidget* window)
{
    QStringList texts {window->windowTitle()};
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window))
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << button->text();
        if (auto* list = qobject_cast<QComboBox*>(widget))
            texts << list->currentText();
        texts << widget->toolTip();
    }
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        for (QAction* menu : main->menuBar()->actions()) {
            texts << menu->text();
            for (QAction* action : menu->menu()->actions())
                texts << action->text() << action->toolTip();
        }
    }
    texts.removeAll(QString());
    return texts;
}

// How many pixels of the widget are drawn in `colour`, give or take a little.
int pixels_in(QWidget* widget, const QColor& colour)
{
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                    + std::abs(pixel.blue() - colour.blue())
                < 24)
                ++count;
        }
    }
    return count;
}

QAction* menu_entry(SovexApp& app, const QString& text)
{
    for (QAction* menu : app.window().menuBar()->actions()) {
        for (QAction* action : menu->menu()->actions()) {
            if (action->text() == text)
                return action;
        }
    }
    return nullptr;
}

QPushButton* button_named(QWidget* window, const QString& text)
{
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// A long line that wraps over several lines of the view.
std::string long_line(int number)
{
    std::string line = "line " + std::to_string(number) + ":";
    for (int word = 0; word < 40; ++word)
        line += " wrapped-words";
    return line;
}

// The view shows its last line whole, with the bar at its end.
bool on_last_line(QPlainTextEdit* view)
{
    QScrollBar* bar = view->verticalScrollBar();
    QTextCursor end(view->document());
    end.movePosition(QTextCursor::End);
    const QRect caret = view->cursorRect(end);
    return bar->value() == bar->maximum() && caret.top() >= 0 && caret.bottom() <= view->viewport()->height();
}

}  // namespace

class LookTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void german_everywhere_data();
    void german_everywhere();
    void disabled_controls_look_and_do_nothing();
    void log_ends_on_its_last_line();
    void cleanmgr_on_the_system_drive_data();
    void cleanmgr_on_the_system_drive();
};

void LookTests::german_everywhere_data()
{
    QTest::addColumn<int>("window");  // a SecondaryKind, or -1 for the main window
    QTest::newRow("main window and menu") << -1;
    QTest::newRow("cleanup") << int(SecondaryKind::cleanup);
    QTest::newRow("optimization") << int(SecondaryKind::optimization);
    QTest::newRow("Windows tools") << int(SecondaryKind::tools);
    QTest::newRow("custom clean") << int(SecondaryKind::custom_clean);
    QTest::newRow("settings") << int(SecondaryKind::settings);
}

// Off Windows, so the notes and tool tips about Windows' own tools show too.
void LookTests::german_everywhere()
{
    QFETCH(int, window);
    AppRig rig(R"({"language": "de"})");
    rig.platform.catalogue = platform::CatalogueKind::linux_desktop;
    rig.destroy_app();
    rig.make_app(&rig.dialogs);
    SovexApp& app = *rig.app;
    QWidget* shown = &app.window();
    if (window >= 0) {
        app.windows().open(SecondaryKind(window));
        shown = app.windows().window(SecondaryKind(window));
    }
    QVERIFY(shown);
    const QStringList texts = visible_texts(shown);
    QVERIFY(texts.size() > 3);
    const std::set<QString> english = english_only_texts();
    for (const QString& text : texts) {
        QVERIFY2(!english.contains(text), qPrintable(text));
        for (const QString& word : ENGLISH_ONLY) {
            const QRegularExpression whole(QStringLiteral("\\b%1\\b").arg(word));
            QVERIFY2(!whole.match(text).hasMatch(), qPrintable(word + QStringLiteral(" in: ") + text));
        }
    }
}

// Stop with no run, the scan details before any scan and, off Windows, the
// way to Windows' tools: shown muted, the same under the pointer, and a click
// does nothing.
void LookTests::disabled_controls_look_and_do_nothing()
{
    AppRig rig;
    rig.platform.catalogue = platform::CatalogueKind::linux_desktop;
    rig.destroy_app();
    rig.make_app(&rig.dialogs);
    SovexApp& app = *rig.app;
    app.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&app.window()));

    const QColor muted = color_of(MUTED);
    const QColor text = color_of(TEXT);
    auto* settings = button_named(&app.window(), app.state().text("settings"));
    QVERIFY(settings && settings->isEnabled());
    QVERIFY(pixels_in(settings, text) > 0);  // the check can see text drawn in TEXT
    for (const char* name : {"stop_button", "review_button", "windows_tools_button"}) {
        auto* button = app.window().findChild<QPushButton*>(QLatin1StringView(name));
        QVERIFY2(button && button->isVisible() && !button->isEnabled(), name);
        QCOMPARE(button->palette().color(QPalette::Disabled, QPalette::ButtonText), muted);
        QCOMPARE(pixels_in(button, text), 0);
        QVERIFY2(pixels_in(button, muted) > 0, name);
        QSignalSpy clicked(button, &QPushButton::clicked);
        QTest::mouseMove(button);
        QCOMPARE(pixels_in(button, text), 0);  // no lighter look under the pointer
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 0);
    }
    QVERIFY(!app.windows().window(SecondaryKind::tools));
    QVERIFY(!app.windows().window(SecondaryKind::review));
    QVERIFY(!app.state().run.run_active().get());

    for (const char* entry : {"Dettagli analisi", "Strumenti Windows"}) {
        QAction* action = menu_entry(app, QString::fromLatin1(entry));
        QVERIFY2(action && action->isVisible() && !action->isEnabled(), entry);
    }
    QVERIFY(menu_entry(app, QStringLiteral("Pulizia"))->isEnabled());

    // A blue button of the tools window, disabled off Windows, looks the same.
    app.windows().open(SecondaryKind::tools);
    QWidget* tools = app.windows().window(SecondaryKind::tools);
    QPushButton* cleanmgr = button_named(tools, QStringLiteral("Cleanmgr"));
    QVERIFY(cleanmgr && !cleanmgr->isEnabled());
    QCOMPARE(pixels_in(cleanmgr, color_of(ACCENT)), 0);
    QCOMPARE(pixels_in(cleanmgr, text), 0);
    QVERIFY(pixels_in(cleanmgr, muted) > 0);
}

// Many long lines that wrap: the view ends on the very last one, follows the
// next ones, and a language switch keeps every line it showed (more than the
// history of the export holds).
void LookTests::log_ends_on_its_last_line()
{
    AppRig rig;
    SovexApp& app = *rig.app;
    app.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&app.window()));
    int written = 0;
    const auto write = [&app, &written](int count) {
        for (int i = 0; i < count; ++i) {
            app.log().enqueue_log(long_line(++written));
            if (written % 50 == 0) {
                app.log().process_log_queue();
                QTest::qWait(2);  // painted between frames, as in a run
            }
        }
        app.log().process_log_queue();
    };
    write(600);
    QPlainTextEdit* view = app.window().log_widget();
    QCOMPARE(view->document()->blockCount(), 600);
    SOVEX_TRY_VERIFY(on_last_line(view));
    QTest::qWait(50);  // later layout passes must not leave it short of the end
    QVERIFY(on_last_line(view));
    // Narrower, every line wraps over more lines: still on the end.
    app.window().resize(app.window().minimumSize());
    SOVEX_TRY_VERIFY(view->viewport()->width() < 500 && on_last_line(view));

    write(3);
    QVERIFY(view->document()->lastBlock().text().contains(QStringLiteral("line 603:")));
    SOVEX_TRY_VERIFY(on_last_line(view));

    const QString shown = view->toPlainText();
    QVERIFY(app.log().history().size() < 603);
    app.state().settings.choose_language("de");
    app.apply_language();
    QPlainTextEdit* rebuilt = app.window().log_widget();
    QVERIFY(rebuilt && rebuilt != view);
    QCOMPARE(rebuilt->toPlainText(), shown);
    SOVEX_TRY_VERIFY(on_last_line(rebuilt));
    write(1);
    QCOMPARE(rebuilt->document()->blockCount(), 604);
    SOVEX_TRY_VERIFY(on_last_line(rebuilt));
}

void LookTests::cleanmgr_on_the_system_drive_data()
{
    QTest::addColumn<QString>("system_drive");
    QTest::addColumn<QString>("command");
    QTest::newRow("D:") << "D:" << "cleanmgr.exe /d D:";
    QTest::newRow("lower case, with a backslash") << "e:\\" << "cleanmgr.exe /d E:";
    QTest::newRow("C:") << "C:" << "cleanmgr.exe /d C:";
}

// The log line names the command that was started.
void LookTests::cleanmgr_on_the_system_drive()
{
    QFETCH(QString, system_drive);
    QFETCH(QString, command);
    AppRig rig;
    rig.sandbox.set_env("SystemDrive", system_drive.toStdString());
    SovexApp& app = *rig.app;
    app.windows().open(SecondaryKind::tools);
    QWidget* tools = app.windows().window(SecondaryKind::tools);
    button_named(tools, QStringLiteral("Cleanmgr"))->click();
    QCOMPARE(rig.platform.commands(), std::vector<std::string> {command.toStdString()});
    app.log().process_log_queue();
    QVERIFY(!app.log().history().empty());
    QVERIFY(app.log().history().back().ends_with("] Cleanmgr: " + command.toStdString()));
}

QTEST_MAIN(LookTests)
#include "look_tests.moc"

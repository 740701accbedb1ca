// The secondary windows, the Windows tools and the language switch, on the
// fake platform (commands are recorded, never run) inside a sandbox.
#include "cookie_databases.hpp"
#include "fakes.hpp"
#include "wait.hpp"

#include "i18n/texts.hpp"
#include "schedule/history.hpp"
#include "support/settings.hpp"
#include "ui/app/sovex_app.hpp"
#include "ui/widgets/value_label.hpp"
#include "ui/windows/secondary_window.hpp"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <functional>


#include <nlohmann/json.hpp>

using namespace sovex;
using namespace sovex::ui;
using sovex::test::AppRig;

namespace {

// Drives the secondary windows, the tool buttons, the language switch, the saved settings and the
// run history through the widgets, then checks application state, the settings file and what the
// fakes recorded. A test builds an AppRig, often from the text of a settings file, opens a window
// with open() and presses buttons by their visible caption with click(). Widgets may catch up or
// be deleted only when events are handled, so tests call settle() or a SOVEX_TRY_ macro before
// reading them. This struct ties the short names of the data tables to the SecondaryKind values.
struct WindowKind {
    const char* name;
    SecondaryKind kind;
};

// apply_language() opens every entry of this table and then expects each one gone, so a new kind
// of window is covered there only once it is listed here.
const WindowKind WINDOWS[] = {
    {"custom", SecondaryKind::custom_clean},
    {"cleanup", SecondaryKind::cleanup},
    {"optimization", SecondaryKind::optimization},
    {"tools", SecondaryKind::tools},
    {"settings", SecondaryKind::settings},
};

// Returns a reference into the static table, valid for the whole run. An unknown name is a mistake
// in the test itself: qFatal ends the program, which is also why no return follows it.
const WindowKind& kind(const QString& name)
{
    for (const WindowKind& window : WINDOWS) {
        if (name == QLatin1StringView(window.name))
            return window;
    }
    qFatal("no window kind %s", qPrintable(name));
}

// No values are passed, so a text with placeholders comes back with them still in braces. Tests
// that need the fixed beginning of such a text cut it at the first brace.
QString text_in(const std::string& language, std::string_view key)
{
    return QString::fromStdString(i18n::translate(language, key));
}

// Returns whatever window occupies the slot after the request, whether newly built or already
// open. single_instance() relies on this to compare the two pointers.
QWidget* open(SovexApp& app, const QString& name)
{
    const SecondaryKind window = kind(name).kind;
    app.windows().open(window);
    return app.windows().window(window);
}

// Lets bound labels catch up and deferred deletions happen.
void settle()
{
    // The order matters. Ordinary posted events go first, since they may ask for deletions. Qt
    // holds back DeferredDelete events while no event loop is running, so they are sent by type;
    // without that step a closed window would still exist. The last call handles whatever the
    // first two set off.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QList<SecondaryWindow*> live_windows(SovexApp& app)
{
    QList<SecondaryWindow*> open;
    // Secondary windows are children of the main window, so a search of its direct children finds
    // them. Hidden ones are left out of the count.
    for (auto* window : app.window().findChildren<SecondaryWindow*>(Qt::FindDirectChildrenOnly)) {
        if (window->isVisible())
            open << window;
    }
    return open;
}

QPushButton* button(QWidget* window, const QString& caption)
{
    // The caption must match exactly, and the first match wins. The settings window has two
    // buttons with the "keep_remove" text, so a search for that caption gives whichever comes
    // first among the window's children.
    for (auto* candidate : window->findChildren<QPushButton*>()) {
        if (candidate->text() == caption)
            return candidate;
    }
    return nullptr;
}

void click(QWidget* window, const QString& caption)
{
    QPushButton* target = button(window, caption);
    // A missing button marks the running test as failed, but the macro returns from click() alone:
    // the caller goes on with its next line.
    QVERIFY2(target, qPrintable(caption));
    target->click();
}

QStringList sorted_texts(QWidget* window)
{
    // The marks record the kind of widget: plain text for a label, [..] for a button, <..> for a
    // check box. A caption that moved from a button to a label would therefore fail the
    // comparison. Sorting makes the result independent of layout, while duplicates are kept and
    // count.
    QStringList texts;
    for (auto* label : window->findChildren<QLabel*>())
        texts << label->text();
    for (auto* candidate : window->findChildren<QPushButton*>())
        texts << QStringLiteral("[") + candidate->text() + QStringLiteral("]");
    for (auto* box : window->findChildren<QCheckBox*>())
        texts << QStringLiteral("<") + box->text() + QStringLiteral(">");
    texts.sort();
    return texts;
}

// What the labels and the value lines of a window show.
QStringList shown_texts(QWidget* window)
{
    QStringList texts;
    for (auto* label : window->findChildren<QLabel*>())
        texts << label->text();
    for (auto* value : window->findChildren<ValueLabel*>())
        texts << value->text();
    return texts;
}

QStringList keyed(const std::string& language, std::initializer_list<const char*> keys)
{
    QStringList texts;
    for (const char* key : keys)
        texts << text_in(language, key);
    return texts;
}

std::vector<std::string> section_labels_of(const Report& report)
{
    // A report that is neither a scan nor a clean gives an empty list. For a clean these are the
    // labels in sections, not those in sections_run.
    if (const auto* scan = std::get_if<ScanReport>(&report))
        return scan->sections;
    if (const auto* clean = std::get_if<CleanReport>(&report))
        return clean->sections;
    return {};
}

std::vector<std::string> logged(SovexApp& app)
{
    // Messages wait in a queue until they are processed, so the queue is emptied into the history
    // before that is read.
    app.log().process_log_queue();
    std::vector<std::string> messages;
    // Each history line is expected to begin with a prefix ending in "] ", which differs from run
    // to run. Cutting two characters past the bracket leaves the bare message, such as "Cleanmgr:
    // cleanmgr.exe /d C:".
    for (const std::string& line : app.log().history())
        messages.push_back(line.substr(line.find("] ") + 2));
    return messages;
}

// Kept as one complete text because mac_note() compares the whole dialog. It has ten lines: the
// opening sentence, an empty line, the heading and seven list entries.
const QString MAC_NOTE = QStringLiteral(
    "Per macOS la logica cambia: niente registry cleaner o prefetch.\n\nDa pulire seriamente:\n"
    "- ~/Library/Caches\n- browser cache e storage\n- log applicazioni\n- Mail Downloads\n"
    "- Xcode DerivedData se presente\n- cache OneDrive, Dropbox e Google Drive\n- Cestino");

}  // namespace

// Each test builds its own AppRig, so tests share no application state and can be run alone. A
// slot ending in _data fills the table for the test of the same name, which then runs once per
// row.
class WindowsTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void single_instance_data();
    void single_instance();
    void windows_stay_apart();
    void window_texts_data();
    void window_texts();
    void custom_window_drives_selection();
    void cleanup_window_runs();
    void optimization_lines_are_live();
    void tool_commands_data();
    void tool_commands();
    void dism_without_rights();
    void start_failure();
    void windows_tools_elsewhere();
    void mac_note();
    void apply_language_data();
    void apply_language();
    void summary_of_a_report_keeps_its_language();
    void unapplied_choice_is_kept();
    void switch_during_clean();
    void age_and_keep_list_are_saved();
    void automatic_cleaning_is_saved_with_its_task();
    void a_refused_task_stores_nothing();
    void runs_are_shown_from_the_history();
    void sites_to_keep_signed_in();
    void keyboard();
};

void WindowsTests::single_instance_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("minimum");
    // The custom window opens at its minimum size; the other rows open larger than theirs.
    QTest::newRow("custom") << "custom" << QSize(840, 620) << QSize(840, 620);
    QTest::newRow("cleanup") << "cleanup" << QSize(920, 700) << QSize(840, 620);
    QTest::newRow("optimization") << "optimization" << QSize(920, 700) << QSize(840, 620);
    QTest::newRow("tools") << "tools" << QSize(920, 700) << QSize(840, 620);
    QTest::newRow("settings") << "settings" << QSize(1040, 720) << QSize(900, 600);
}

void WindowsTests::single_instance()
{
    QFETCH(QString, window);
    QFETCH(QSize, size);
    QFETCH(QSize, minimum);
    AppRig rig;
    SovexApp& app = *rig.app;
    // Creating the application opens no secondary window: the slot stays empty until one is asked
    // for.
    QVERIFY(!app.windows().window(kind(window).kind));

    QWidget* first = open(app, window);
    QVERIFY(first);
    QVERIFY(first->isVisible() && first->isWindow());
    // The main window as parent is what makes the window go away with it, checked at the end of
    // this test, and what lets live_windows() find it.
    QCOMPARE(first->parentWidget(), &app.window());
    QCOMPARE(first->windowModality(), Qt::NonModal);
    QCOMPARE(first->size(), size);
    QCOMPARE(first->minimumSize(), minimum);
    // Asks for 100 pixels less each way than allowed, for example 740 by 520 for the custom
    // window, and expects the size to stop at 840 by 620.
    first->resize(minimum - QSize(100, 100));
    QCOMPARE(first->size(), minimum);

    // Open again: the same window, its contents untouched.
    first->setProperty("marker", 1);
    // The same pointer does not prove that the contents were kept. The marker is read back after
    // settle(), which would have carried out a deletion still pending from a rebuild.
    QCOMPARE(open(app, window), first);
    settle();
    QCOMPARE(live_windows(app).size(), 1);
    QCOMPARE(first->property("marker").toInt(), 1);

    // Closed by the user: gone, and the next opening builds a fresh one.
    QPointer<QWidget> closed = first;
    // close() only has to be accepted here; the window is deleted later, through the event loop.
    // The QPointer turns null when that has happened, so it is read after settle().
    QVERIFY(first->close());
    settle();
    QVERIFY(!closed);
    QVERIFY(!app.windows().window(kind(window).kind));
    QWidget* second = open(app, window);
    QVERIFY(second && second->isVisible());
    // The marker must be missing altogether. A hidden window shown again would still carry it.
    QVERIFY(!second->property("marker").isValid());
    QCOMPARE(live_windows(app).size(), 1);

    // The windows close with the main window.
    QPointer<QWidget> last = second;
    // Destroying the application must take the open window with it, without a close() from the
    // test.
    rig.destroy_app();
    QVERIFY(!last);
}

void WindowsTests::windows_stay_apart()
{
    AppRig rig;
    SovexApp& app = *rig.app;
    app.window().show();
    // Activation depends on the windowing system, so the main window has to be on screen before
    // the test compares active windows.
    QVERIFY(QTest::qWaitForWindowExposed(&app.window()));
    QWidget* custom = open(app, QStringLiteral("custom"));
    QWidget* tools = open(app, QStringLiteral("tools"));
    QVERIFY(QTest::qWaitForWindowExposed(tools));
    QCOMPARE(live_windows(app).size(), 2);
    // A second opening of an open window brings it forward with the focus.
    SOVEX_TRY_COMPARE(QApplication::activeWindow(), tools);
    open(app, QStringLiteral("custom"));
    // The change of active window arrives as an event some time after open() returns, which is why
    // it is polled and not compared at once.
    SOVEX_TRY_COMPARE(QApplication::activeWindow(), custom);
    // The main window stays usable: nothing is modal.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(app.window().isEnabled());
}

void WindowsTests::window_texts_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("texts");

    // Written in the notation of sorted_texts(). These texts are spelled out because they do not
    // follow the language; window_texts_data() adds the one label that does when it makes the
    // rows.
    const QStringList custom {
        QStringLiteral("Pulizia personalizzata"),
        QStringLiteral("Seleziona i moduli da eseguire oppure usa la pulizia completa dal menu File."),
        QStringLiteral("<Pulizia Windows>"), QStringLiteral("<Pulizia browser>"),
        QStringLiteral("<Pulizia applicazioni>"), QStringLiteral("<Tracce privacy>"), QStringLiteral("<Cestino>"),
        QStringLiteral("<Cache DNS>"), QStringLiteral("<Clipboard>"), QStringLiteral("Moduli coperti ora"),
        QStringLiteral("Windows: temp, cache, dump, log, recenti, Windows Update cache, Defender logs, prefetch."),
        QStringLiteral(
            "Browser: cache, cookie, cronologia, sessioni e storage per Chrome, Edge, Brave, Opera, Firefox."),
        QStringLiteral("Terze parti: Adobe, Office, VLC, Spotify, Discord, Zoom, Teams, WinRAR, 7-Zip, Steam, Java."),
        QStringLiteral("Funzioni come registry cleaner, duplicate finder, file recovery, drive wiper e driver "
                       "updater richiedono un modulo dedicato separato."),
        QStringLiteral("[Seleziona tutto]"), QStringLiteral("[Deseleziona tutto]"),
        QStringLiteral("[Analizza selezione]"), QStringLiteral("[Avvia selezione]")};
    // The age of files left alone follows the language, the rest stays Italian.
    for (const char* language : {"it", "de"}) {
        // Both languages expect the same list apart from the age label, and the same Italian
        // title.
        QTest::addRow("custom %s", language) << language << "custom" << "Pulizia personalizzata"
                                             << custom + QStringList {text_in(language, "age_label")};
    }

    for (const std::string language : {"it", "fr"}) {
        const QString code = QString::fromStdString(language);
        QStringList cleanup = keyed(language, {"cleanup_heading", "cleanup_subtitle", "real_sequence", "step_1",
                                               "step_2", "step_3", "step_4", "step_5"});
        cleanup << QStringLiteral("[") + text_in(language, "analyze") + QStringLiteral("]")
                << QStringLiteral("[") + text_in(language, "start_cleanup") + QStringLiteral("]");
        QTest::addRow("cleanup %s", language.c_str()) << code << "cleanup" << text_in(language, "cleanup_title") << cleanup;

        const QStringList tools {text_in(language, "tools_title"), text_in(language, "tools_subtitle"),
                                 QStringLiteral("[Cleanmgr]"), QStringLiteral("[Sageset + Sagerun]"),
                                 QStringLiteral("[") + text_in(language, "tool_dism") + QStringLiteral("]"),
                                 QStringLiteral("[") + text_in(language, "tool_storage_sense") + QStringLiteral("]")};
        QTest::addRow("tools %s", language.c_str()) << code << "tools" << text_in(language, "tools_title") << tools;

        // The list has to be complete, since window_texts() compares all labels, buttons and check
        // boxes: a new label in the settings window needs its key here.
        QStringList settings = keyed(language, {"settings", "language", "age_label", "keep_title", "keep_hint",
                                                "auto_title", "auto_below", "auto_sections", "auto_state_off",
                                                "history_title", "history_none", "cookie_keep_title",
                                                "cookie_keep_hint"});
        // This text has a placeholder to fill, so it cannot go through keyed(), which passes no
        // values.
        settings << QString::fromStdString(i18n::translate(language, "auto_rules", {{"hours", 24}}));
        // "keep_remove" is listed twice on purpose: the folder and pattern list and the cookie
        // list each have such a button, and the comparison counts duplicates.
        for (const char* button : {"apply", "keep_add_folder", "keep_add_pattern", "keep_remove", "auto_save",
                                   "cookie_keep_add", "cookie_keep_pick", "keep_remove"})
            settings << QStringLiteral("[") + text_in(language, button) + QStringLiteral("]");
        // What automatic cleaning takes: the sections' own labels, Italian in every language.
        for (const Section section : ALL_SECTIONS)
            settings << QStringLiteral("<") + QString::fromUtf8(section_label(section, platform::CatalogueKind::windows))
                            + QStringLiteral(">");
        QTest::addRow("settings %s", language.c_str()) << code << "settings" << text_in(language, "settings_title")
                                                       << settings;
    }
}

// Keyed texts follow the language in force when the window is built; the
// custom cleaning window is Italian in every language.
void WindowsTests::window_texts()
{
    QFETCH(QString, language);
    QFETCH(QString, window);
    QFETCH(QString, title);
    QFETCH(QStringList, texts);
    // Builds the settings text the application starts with, for example {"language": "fr"}, so the
    // language is already in force when the window is created.
    AppRig rig(R"({"language": ")" + language.toStdString() + R"("})");
    QWidget* shown = open(*rig.app, window);
    QCOMPARE(shown->windowTitle(), title);
    // Both lists are sorted the same way before the comparison. QFETCH made a local copy, so the
    // table row is left as it was.
    texts.sort();
    QCOMPARE(sorted_texts(shown), texts);
}

void WindowsTests::custom_window_drives_selection()
{
    AppRig rig;
    SovexApp& app = *rig.app;
    QWidget* window = open(app, QStringLiteral("custom"));
    const QList<QCheckBox*> boxes = window->findChildren<QCheckBox*>();
    QCOMPARE(boxes.size(), 7);
    QStringList order;
    for (QCheckBox* box : boxes) {
        QVERIFY(box->isChecked());
        order << box->objectName();
    }
    // The order is checked because the steps below address boxes by position: 0 is windows_core, 3
    // is privacy and 6 is clipboard.
    QCOMPARE(order, QStringList({"section_windows_core", "section_browser_data", "section_third_party",
                                 "section_privacy", "section_recycle_bin", "section_dns_cache",
                                 "section_clipboard"}));

    // The buttons and the boxes act on the application's selection at once.
    click(window, QStringLiteral("Deseleziona tutto"));
    for (QCheckBox* box : boxes)
        QVERIFY(!box->isChecked());
    boxes[3]->click();
    boxes[6]->click();
    QCOMPARE(app.state().settings.sections.selected(), (SectionSet {Section::privacy, Section::clipboard}));
    // The other direction: a change made in the state must show in the box at once, with no
    // settle() in between.
    app.state().settings.sections.set(Section::windows_core, true);
    QVERIFY(boxes[0]->isChecked());
    // Taken back so that the scan below finds just privacy and clipboard selected.
    app.state().settings.sections.set(Section::windows_core, false);

    // Closed, the selection still decides what the main scan button scans.
    window->close();
    settle();
    // The search starts at the central widget because secondary windows are children of the main
    // window too, and one of them could hold a button with the same caption.
    QPushButton* main_scan = button(app.window().centralWidget(), text_in("it", "scan_disk"));
    QVERIFY(main_scan);
    main_scan->click();
    QVERIFY(rig.wait_idle());
    QCOMPARE(section_labels_of(*app.state().run.current_report().load()), std::vector<std::string>({"Tracce privacy", "Clipboard"}));

    // Nothing ticked: neither button starts anything, and each says why.
    window = open(app, QStringLiteral("custom"));
    // The window was built anew, so its boxes can only show the two remaining sections if it reads
    // them from the application's selection.
    for (QCheckBox* box : window->findChildren<QCheckBox*>())
        QCOMPARE(box->isChecked(), box->text() == QStringLiteral("Tracce privacy")
                                       || box->text() == QStringLiteral("Clipboard"));
    // The loaded report itself is kept for comparison, not its contents: even a new report with
    // equal contents would be noticed.
    const auto kept = app.state().run.current_report().load();
    click(window, QStringLiteral("Deseleziona tutto"));
    click(window, QStringLiteral("Analizza selezione"));
    click(window, QStringLiteral("Avvia selezione"));
    QVERIFY(app.idle());
    QCOMPARE(app.state().run.current_report().load(), kept);
    QVERIFY(rig.dialogs.questions.isEmpty());
    // One message for each of the two buttons pressed with nothing ticked.
    QCOMPARE(rig.dialogs.infos, QStringList(2, text_in("it", "no_section")));

    // "Avvia selezione" asks first; declined, nothing runs. The window stays.
    click(window, QStringLiteral("Seleziona tutto"));
    QCOMPARE(app.state().settings.sections.selected(), SectionSet(ALL_SECTIONS));
    // No answer was prepared in rig.dialogs.answers, and the test counts on the fake treating that
    // as a refusal.
    click(window, QStringLiteral("Avvia selezione"));
    QCOMPARE(rig.dialogs.questions.size(), 1);
    QVERIFY(rig.dialogs.questions.front().endsWith(text_in("it", "clean_confirm")));
    QVERIFY(!app.state().run.run_active().get());
    QVERIFY(window->isVisible());
}

void WindowsTests::cleanup_window_runs()
{
    AppRig rig;
    // Answers are used up in order: yes to the clean's question, then no to the offer of support
    // that follows a clean.
    rig.dialogs.answers = {true, false};
    SovexApp& app = *rig.app;
    // A single ticked section tells the two buttons apart: the analysis must report that one
    // section, while the cleanup must cover all seven.
    app.state().settings.sections.set_all(false);
    app.state().settings.sections.set(Section::privacy, true);  // privacy
    QWidget* window = open(app, QStringLiteral("cleanup"));

    click(window, text_in("it", "analyze"));
    QVERIFY(rig.wait_idle());
    QCOMPARE(section_labels_of(*app.state().run.current_report().load()), std::vector<std::string>({"Tracce privacy"}));

    click(window, text_in("it", "start_cleanup"));
    QVERIFY(rig.wait_idle());
    QVERIFY(rig.dialogs.questions.first().contains(text_in("it", "confirm_recycle")));  // all seven sections
    QVERIFY(std::holds_alternative<CleanReport>(*app.state().run.current_report().load()));
    QCOMPARE(section_labels_of(*app.state().run.current_report().load()).size(), std::size_t(7));
    // Cleaning everything must not tick the other boxes: the user's own selection is the same
    // after the run.
    QCOMPARE(app.state().settings.sections.selected(), SectionSet {Section::privacy});
}

void WindowsTests::optimization_lines_are_live()
{
    AppRig rig;
    SovexApp& app = *rig.app;
    QWidget* window = open(app, QStringLiteral("optimization"));
    // Bound labels are updated through the event loop, so each reading settles first. Without that
    // it could return the texts from before the change.
    const auto shown = [window] {
        settle();
        QStringList lines;
        for (auto* label : window->findChildren<QLabel*>())
            lines << label->text();
        return lines;
    };
    QVERIFY(shown().contains(app.state().machine.disk_text().get()));
    QVERIFY(shown().contains(text_in("it", "admin_off")));

    rig.platform.admin = true;
    // 3 shifted left by 30 is 3 × 1024³ = 3221225472 bytes, shown as "3.0 GB". The ULL suffix is
    // needed because the value does not fit a 32-bit int.
    rig.platform.disk_free = 3ULL << 30;
    rig.platform.memory_load = 91;
    // The window is neither reopened nor touched: refreshing the status has to be enough for the
    // new values to reach its labels.
    app.status().update_system_status();
    const QStringList now = shown();
    QVERIFY(now.contains(text_in("it", "admin_on")));
    QVERIFY(now.contains(app.state().machine.disk_text().get()) && app.state().machine.disk_text().get().contains(QStringLiteral("3.0 GB")));
    QVERIFY(now.contains(app.state().machine.memory_text().get()) && app.state().machine.memory_text().get().contains(QStringLiteral("91")));
}

void WindowsTests::tool_commands_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("title");

    // The drive letter in the command comes from the SystemDrive variable that tool_commands()
    // sets in the sandbox.
    QTest::newRow("Cleanmgr") << "de" << "tools" << "Cleanmgr" << "cleanmgr.exe /d C:" << "Cleanmgr";
    // The caption and the title differ here: the log line starts with the translated
    // "advanced_cleanup" text and not with the words on the button.
    QTest::newRow("Sageset + Sagerun")
        << "de" << "tools" << "Sageset + Sagerun"
        << R"(%SystemRoot%\System32\Cmd.exe /c Cleanmgr /sageset:65535 & Cleanmgr /sagerun:65535)"
        << text_in("de", "advanced_cleanup");
    QTest::newRow("DISM as administrator") << "it" << "tools" << text_in("it", "tool_dism")
                                           << "Dism.exe /Online /Cleanup-Image /StartComponentCleanup"
                                           << text_in("it", "tool_dism");
    QTest::newRow("Storage Sense") << "fr" << "tools" << text_in("fr", "tool_storage_sense")
                                   << "start ms-settings:storagesense" << text_in("fr", "tool_storage_sense");
    QTest::newRow("startup programs") << "es" << "optimization" << text_in("es", "startup_programs")
                                      << "start ms-settings:startupapps" << text_in("es", "startup_programs");
}

// Each click starts one more process and logs one more line.
void WindowsTests::tool_commands()
{
    QFETCH(QString, language);
    QFETCH(QString, window);
    QFETCH(QString, caption);
    QFETCH(QString, command);
    QFETCH(QString, title);
    AppRig rig(R"({"language": ")" + language.toStdString() + R"("})");
    // Needed for the DISM row, whose button warns and starts nothing without administrator rights,
    // as dism_without_rights() checks.
    rig.platform.admin = true;
    rig.sandbox.set_env("SystemDrive", "C:");  // Disk Cleanup's drive
    SovexApp& app = *rig.app;
    QWidget* shown = open(app, window);

    // Two clicks show that a button stays usable after the first start and that an identical
    // command is not dropped as a repeat.
    click(shown, caption);
    click(shown, caption);
    const std::string line = command.toStdString();
    QCOMPARE(rig.platform.commands(), std::vector<std::string>({line, line}));
    // The log line is the title, a colon and the command, for example "Cleanmgr: cleanmgr.exe /d
    // C:".
    const std::string message = (title + QStringLiteral(": ") + command).toStdString();
    QCOMPARE(logged(app), std::vector<std::string>({message, message}));
    QVERIFY(rig.dialogs.errors.isEmpty() && rig.dialogs.warnings.isEmpty());
    QVERIFY(shown->isVisible());
}

void WindowsTests::dism_without_rights()
{
    AppRig rig(R"({"language": "en"})");
    SovexApp& app = *rig.app;
    QWidget* window = open(app, QStringLiteral("tools"));
    click(window, QStringLiteral("DISM Cleanup"));
    // The refusal is a warning dialog alone: no command reaches the platform and nothing is
    // logged.
    QCOMPARE(rig.dialogs.warnings, QStringList {text_in("en", "dism_admin")});
    QVERIFY(rig.platform.commands().empty());
    QVERIFY(logged(app).empty());

    // The rights are asked at the click.
    rig.platform.admin = true;
    click(window, QStringLiteral("DISM Cleanup"));
    // Exactly one command: the click made without rights left nothing behind to be started later.
    QCOMPARE(rig.platform.commands().size(), std::size_t(1));
}

// On a system without Windows tools the buttons say so instead of starting
// a shell that fails out of sight.
// Elsewhere Windows' own tools are disabled with a note saying where they
// work; a tool asked for anyway says why nothing starts.
void WindowsTests::windows_tools_elsewhere()
{
    AppRig rig(R"({"language": "de"})");
    // Changed after the rig has already built the application, so this works only because the
    // windows look at the catalogue when they are opened.
    rig.platform.catalogue = platform::CatalogueKind::linux_desktop;
    SovexApp& app = *rig.app;
    const QString note = text_in("de", "windows_tools_note");
    for (const QString& name : {QStringLiteral("tools"), QStringLiteral("optimization")}) {
        QWidget* window = open(app, name);
        const QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
        QVERIFY(!buttons.isEmpty());
        // Every button in both windows has to be disabled, so a button added there that is not a
        // Windows tool would fail this check.
        for (QPushButton* tool : buttons)
            QVERIFY2(!tool->isEnabled(), qPrintable(tool->text()));
        auto* shown = window->findChild<QLabel*>(QStringLiteral("windows_tools_note"));
        QVERIFY(shown && shown->text() == note);
    }
    // Calls the action directly, since a disabled button cannot be clicked. The refusal must
    // therefore come from the action and not merely from the state of the button.
    app.actions().run_native_command("cleanmgr.exe /d C:", "Cleanmgr");
    const QString refusal = QString::fromStdString(i18n::translate("de", "windows_only", {{"tool", "Cleanmgr"}}));
    QCOMPARE(rig.dialogs.errors, QStringList {refusal});
    QVERIFY(rig.platform.commands().empty());
    QVERIFY(logged(app).back().ends_with(refusal.toStdString()));

    // On Windows the same buttons work and no note shows.
    AppRig windows;
    // This second rig keeps the fake's default catalogue, the Windows one, as the contrast to the
    // loop above.
    QWidget* tools = open(*windows.app, QStringLiteral("tools"));
    QVERIFY(button(tools, QStringLiteral("Cleanmgr"))->isEnabled());
    QVERIFY(!tools->findChild<QLabel*>(QStringLiteral("windows_tools_note")));
}

void WindowsTests::start_failure()
{
    AppRig rig;
    // Makes the fake platform fail the start with this message, which must then appear word for
    // word in both the dialog and the log.
    rig.platform.start_shell_error = "interpreter missing";
    SovexApp& app = *rig.app;
    QWidget* window = open(app, QStringLiteral("tools"));
    click(window, QStringLiteral("Sensore memoria"));
    QCOMPARE(rig.dialogs.errors, QStringList {QString::fromStdString(i18n::translate(
                                     "it", "command_error", {{"error", "interpreter missing"}}))});
    // The command is logged before the start is tried, so a failure leaves two lines: the attempt,
    // then the error.
    QCOMPARE(logged(app), std::vector<std::string>({"Sensore memoria: start ms-settings:storagesense",
                                                    "Errore comando Sensore memoria: interpreter missing"}));
    QVERIFY(rig.platform.commands().empty());
    QVERIFY(window->isVisible());
}

void WindowsTests::mac_note()
{
    AppRig rig(R"({"language": "fr"})");
    SovexApp& app = *rig.app;
    QAction* entry = nullptr;
    // The entry sits inside a menu, so the search covers everything below the menu bar. Its
    // Italian caption is used although the application runs in French, because the menu is not
    // translated.
    for (QAction* action : app.window().menuBar()->findChildren<QAction*>()) {
        if (action->text() == QStringLiteral("Info Mac"))
            entry = action;
    }
    QVERIFY(entry);
    entry->trigger();
    QCOMPARE(rig.dialogs.infos, QStringList {MAC_NOTE});
    // Ten lines, the last one the list's, with nothing addressed to no one after it.
    QCOMPARE(MAC_NOTE.split(QLatin1Char('\n')).size(), 10);
    QVERIFY(logged(app).empty());
    QVERIFY(rig.platform.commands().empty());
}

void WindowsTests::apply_language_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("choose");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("code_text");

    // The expected text is compared character by character, so besides the values it fixes the
    // order of the entries: "language" changes in its place between "theme" and "extra".
    QTest::newRow("Deutsch, other entries kept")
        << R"({"theme": "dark", "language": "it", "extra": [1, 2]})" << "Italiano" << "Deutsch"
        << R"({"theme":"dark","language":"de","extra":[1,2]})" << "de";
    QTest::newRow("unchanged choice stored again") << R"({"language": "fr"})" << "Francais" << "Francais"
                                                   << R"({"language":"fr"})" << "fr";
    // Without a file the application starts in Italian, and applying a choice creates a file that
    // holds the language alone.
    QTest::newRow("no settings file") << "" << "Italiano" << "English" << R"({"language":"en"})" << "en";
    // A code the list does not offer falls back to Italian. Applying without touching the list
    // then replaces the stored "pt" with "it".
    QTest::newRow("code not offered") << R"({"language": "pt"})" << "Italiano" << "Italiano"
                                      << R"({"language":"it"})" << "it";
}

void WindowsTests::apply_language()
{
    QFETCH(QString, settings);
    QFETCH(QString, shown);
    QFETCH(QString, choose);
    QFETCH(QString, saved);
    QFETCH(QString, code_text);
    AppRig rig(settings.toStdString());
    SovexApp& app = *rig.app;
    const std::string code = code_text.toStdString();

    // Guarded pointers turn null when their window is destroyed, which is how the test later tells
    // deleted windows from merely hidden ones.
    QList<QPointer<QWidget>> windows;
    for (const WindowKind& kind : WINDOWS) {
        app.windows().open(kind.kind);
        windows << app.windows().window(kind.kind);
    }
    auto* list = app.windows().window(SecondaryKind::settings)->findChild<QComboBox*>();
    QVERIFY(list && !list->isEditable());
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->itemText(i);
    QCOMPARE(names, QStringList({"Italiano", "English", "Espanol", "Deutsch", "Francais"}));
    QCOMPARE(list->currentText(), shown);

    list->setCurrentIndex(list->findText(choose));
    // Picking an entry changes the pending choice at once, while the language in force stays the
    // same until "apply" is pressed.
    QCOMPARE(language_display_name(app.state().settings.language_choice().get()), choose);
    // Taken before the switch, because the application replaces both widgets and asking afterwards
    // would return the new ones.
    const QPointer<QWidget> old_central = app.window().centralWidget();
    const QPointer<QMenuBar> old_menu = app.window().menuBar();
    app.log().enqueue_log("before the switch");
    app.log().process_log_queue();
    // The button still carries its caption in the old language, so the caption is looked up with
    // the code in force and not with the chosen one.
    click(app.windows().window(SecondaryKind::settings), text_in(app.state().language->code(), "apply"));

    // The settings file holds the code, every other entry as it was.
    QCOMPARE(QString::fromStdString(load_config(rig.config_path()).dump()), saved);
    QCOMPARE(app.state().language->code(), code);
    // The copy of the settings in memory must match the file, or the next save would bring back
    // the old language.
    QCOMPARE(app.state().settings.file().settings().dump(), saved.toStdString());

    // Every secondary window is gone and every slot empty.
    settle();
    for (const auto& window : windows)
        QVERIFY(!window);
    for (const WindowKind& kind : WINDOWS)
        QVERIFY(!app.windows().window(kind.kind));
    QVERIFY(live_windows(app).isEmpty());

    // Menu and main window rebuilt in the new language, the menu still Italian.
    QVERIFY(!old_central && !old_menu);
    // No run has taken place, so the status and summary lines hold standard texts and are
    // translated. summary_of_a_report_keeps_its_language() covers the case where a report exists.
    QCOMPARE(app.state().run.status_text().get(), text_in(code, "ready"));
    QCOMPARE(app.state().run.summary_text().get(), text_in(code, "no_scan"));
    QCOMPARE(app.state().machine.admin_text().get(), text_in(code, "admin_off"));
    QVERIFY(button(app.window().centralWidget(), text_in(code, "scan_disk")));
    QVERIFY(button(app.window().centralWidget(), text_in(code, "settings")));
    QVERIFY(button(app.window().centralWidget(), QStringLiteral("Pulizia completa")));
    QCOMPARE(app.window().menuBar()->actions().first()->text(), QStringLiteral("&File"));
    QCOMPARE(app.window().menuBar()->actions().size(), 4);
    QVERIFY(shown_texts(app.window().centralWidget()).contains(text_in(code, "ready")));
    // The rebuilt log view goes on showing what the old one showed.
    QVERIFY(app.window().log_widget());
    QVERIFY(app.window().log_widget()->toPlainText().endsWith(QStringLiteral("] before the switch")));
    QVERIFY(app.log().history().back().ends_with("] before the switch"));

    // The rebuilt buttons work and the windows open anew, in the new language.
    button(app.window().centralWidget(), text_in(code, "settings"))->click();
    QVERIFY(app.windows().window(SecondaryKind::settings));
    QCOMPARE(app.windows().window(SecondaryKind::settings)->windowTitle(), text_in(code, "settings_title"));
    QCOMPARE(app.windows().window(SecondaryKind::settings)->findChild<QComboBox*>()->currentText(), choose);
}

void WindowsTests::summary_of_a_report_keeps_its_language()
{
    AppRig rig;
    SovexApp& app = *rig.app;
    app.runs().run_scan();
    QVERIFY(rig.wait_idle());
    const QString summary = app.state().run.summary_text().get();
    // Only the first ten characters are compared, enough to recognise the Italian line without
    // depending on what follows.
    QVERIFY(summary.startsWith(text_in("it", "scan_summary_1").left(10)));

    app.state().settings.choose_language("en");
    app.apply_language();
    // The summary was written as text when the scan ended and is not built again, so it stays
    // Italian while the status line next to it changes to English.
    QCOMPARE(app.state().run.summary_text().get(), summary);
    QCOMPARE(app.state().run.status_text().get(), QStringLiteral("Ready"));
}

void WindowsTests::unapplied_choice_is_kept()
{
    AppRig rig;
    SovexApp& app = *rig.app;
    app.windows().open_settings_window();
    auto* list = app.windows().window(SecondaryKind::settings)->findChild<QComboBox*>();
    list->setCurrentIndex(list->findText(QStringLiteral("Francais")));
    app.windows().window(SecondaryKind::settings)->close();
    settle();

    // Choosing a language without applying it must not write anything: no settings file has been
    // created.
    QVERIFY(!std::filesystem::exists(rig.config_path()));
    QCOMPARE(app.state().language->code(), std::string("it"));
    QCOMPARE(app.state().run.status_text().get(), text_in("it", "ready"));
    app.windows().open_settings_window();
    // The choice is held in the application's state, not in the window, so the rebuilt list shows
    // "Francais" again. The title is still Italian because nothing was applied.
    QCOMPARE(app.windows().window(SecondaryKind::settings)->findChild<QComboBox*>()->currentText(), QStringLiteral("Francais"));
    QCOMPARE(app.windows().window(SecondaryKind::settings)->windowTitle(), text_in("it", "settings_title"));
}

void WindowsTests::switch_during_clean()
{
    AppRig rig;
    for (int i = 0; i < 5; ++i)
        rig.sandbox.write_file("tmp/run/file" + std::to_string(i) + ".tmp", std::string(64, 'x'));
    // Must be set before the run starts. It keeps the fake's Recycle Bin step from finishing,
    // which gives the test a steady point in the middle of a clean at which to switch the
    // language.
    rig.platform.hold_recycle = true;
    rig.dialogs.answers = {true, false};
    SovexApp& app = *rig.app;
    app.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&app.window()));

    app.runs().run_clean();
    SOVEX_TRY_VERIFY(rig.platform.recycle_calls > 0);  // held inside the run, files already deleted
    // Waits until the progress steps already reported have been taken in. Otherwise the counter
    // could still move between the two readings compared below.
    SOVEX_TRY_VERIFY(app.runs().steps_idle());
    app.log().process_log_queue();
    const QString counter_before = app.state().run.progress_counter_text().get();
    QVERIFY(counter_before.endsWith(QStringLiteral(" / 8")));  // five files, bin, DNS, clipboard

    app.state().settings.choose_language("de");
    app.apply_language();
    QVERIFY(app.state().run.run_active().get());
    QVERIFY(!app.idle());
    // The switch puts the status line back to the ready text even though the run is still active.
    QCOMPARE(app.state().run.status_text().get(), QStringLiteral("Bereit"));
    QCOMPARE(app.state().run.progress_counter_text().get(), counter_before);  // the rebuilt strip shows the same values
    // Read from the rebuilt view, after the switch. It is compared again at the end as the
    // beginning of the finished log.
    const QString logged_before = app.window().log_widget()->toPlainText();
    QVERIFY(logged_before.contains(QStringLiteral("file0.tmp")));  // the lines shown before the switch stay

    // The run goes on and its updates reach the rebuilt widgets.
    rig.platform.hold_recycle = false;
    // Released above, the held step can now finish; waiting before that would have run into the
    // time limit.
    QVERIFY(rig.wait_idle());
    settle();
    // A finished run shows 100 / 100 and no longer the count of steps out of 8 seen before the
    // switch.
    QCOMPARE(app.state().run.progress_counter_text().get(), QStringLiteral("100 / 100"));
    auto* bar = app.window().centralWidget()->findChild<QProgressBar*>(QStringLiteral("progress_bar"));
    QVERIFY(bar);
    QCOMPARE(bar->value(), 100);
    const QStringList labels = shown_texts(app.window().centralWidget());
    QVERIFY(labels.contains(QStringLiteral("100 / 100")));
    QVERIFY(labels.contains(text_in("de", "cleanup_done")));
    // The order line in the language of the switch: its head, before the steps that ran.
    QVERIFY(app.state().run.summary_text().get().contains(text_in("de", "clean_summary_5").section(QLatin1Char('{'), 0, 0)));
    // The run's later lines follow them in the rebuilt view.
    SOVEX_TRY_VERIFY(app.window().log_widget()->toPlainText().size() > logged_before.size());
    // The earlier text must still be the beginning of the log: the later lines are added after it
    // and nothing is lost or moved.
    QVERIFY(app.window().log_widget()->toPlainText().startsWith(logged_before));
}


// The age and the keep list are saved at each change, shared by the settings
// and custom windows, and read again at the next start; an entry that is
// neither an absolute folder nor a plain name is refused with a reason.
void WindowsTests::age_and_keep_list_are_saved()
{
    // "other" is an entry the application does not set in this test. It has to come through every
    // save unchanged.
    AppRig rig(R"({"language": "en", "other": 1})");
    SovexApp& app = *rig.app;
    QWidget* settings = open(app, QStringLiteral("settings"));
    auto* age = settings->findChild<QComboBox*>(QStringLiteral("age_choice"));
    auto* list = settings->findChild<QListWidget*>(QStringLiteral("keep_list"));
    QVERIFY(age && list);
    // The later steps use index 2, so the number of entries and the text at that index are checked
    // first: it stands for 24 hours.
    QCOMPARE(age->count(), 5);
    QCOMPARE(age->currentText(), text_in("en", "age_any"));
    QCOMPARE(age->itemText(2), QString::fromStdString(i18n::translate("en", "age_hours", {{"hours", 24}})));

    age->setCurrentIndex(2);
    QCOMPARE(app.state().settings.min_age_hours().get(), 24);
    QWidget* custom = open(app, QStringLiteral("custom"));
    // The custom window is opened after the change and has to show the same age, since both
    // windows use one setting.
    SOVEX_TRY_COMPARE(custom->findChild<QComboBox*>(QStringLiteral("age_choice"))->currentText(), age->currentText());

    const QString folder = QString::fromStdString(platform::path_to_utf8(rig.sandbox.path("home/Documents")));
    rig.dialogs.folders = {folder};
    // Taken one per click. The first is a plain name and is accepted; the second is refused
    // because it contains a separator without being an absolute folder; the third differs from the
    // first only in case and is kept as an entry of its own.
    rig.dialogs.texts = {QStringLiteral("*.docx"), QStringLiteral("notes/today.txt"), QStringLiteral("*.DOCX")};
    click(settings, text_in("en", "keep_add_folder"));
    for (int i = 0; i < 3; ++i)
        click(settings, text_in("en", "keep_add_pattern"));
    // Exactly one warning for three patterns, naming the entry that was refused.
    QCOMPARE(rig.dialogs.warnings,
             QStringList {QString::fromStdString(i18n::translate("en", "keep_invalid", {{"entry", "notes/today.txt"}}))});
    const std::vector<std::string> kept {folder.toStdString(), "*.docx", "*.DOCX"};
    QCOMPARE(app.state().settings.keep().get(), kept);
    SOVEX_TRY_COMPARE(list->count(), 3);

    // Item 2 is "*.DOCX", after the folder and "*.docx". Removing it must leave its lower-case
    // twin, so entries have to be matched with their case.
    list->item(2)->setSelected(true);
    // Two buttons share this caption. The check below holds because the one found first belongs to
    // this list and not to the cookie list.
    click(settings, text_in("en", "keep_remove"));
    QCOMPARE(app.state().settings.keep().get(), (std::vector<std::string> {folder.toStdString(), "*.docx"}));

    // Saved beside the other members, and read back by the next start.
    const Settings saved = load_config(rig.config_path());
    QCOMPARE(saved.value("other", 0), 1);
    QCOMPARE(saved.value("min_age_hours", 0), 24);
    // The old application is destroyed before a new one is made on the same sandbox, so the values
    // checked next can only come from the settings file.
    rig.destroy_app();
    rig.make_app(&rig.dialogs);
    QCOMPARE(rig.app->state().settings.min_age_hours().get(), 24);
    QCOMPARE(rig.app->state().settings.keep().get(), (std::vector<std::string> {folder.toStdString(), "*.docx"}));
}

// Enter presses the focused button, Escape closes a secondary window, and
// every menu has its own Alt letter.
void WindowsTests::keyboard()
{
    AppRig rig;
    SovexApp& app = *rig.app;
    app.window().show();
    QWidget* custom = open(app, QStringLiteral("custom"));
    QVERIFY(QTest::qWaitForWindowExposed(custom));
    custom->activateWindow();
    // Keyboard focus works only in the active window, so the test waits for activation before
    // giving the button the focus.
    QVERIFY(QTest::qWaitForWindowActive(custom));
    // Starts from an empty selection, so that a full one afterwards proves that the key pressed
    // the button. It is cleared again before the second key for the same reason.
    app.state().settings.sections.set_all(false);
    QPushButton* select_all = button(custom, QStringLiteral("Seleziona tutto"));
    select_all->setFocus();
    QTest::keyClick(select_all, Qt::Key_Return);
    QCOMPARE(app.state().settings.sections.selected(), SectionSet(ALL_SECTIONS));
    app.state().settings.sections.set_all(false);
    // Qt reports the Enter key of the number pad as a key of its own, apart from Return, so it
    // needs its own check.
    QTest::keyClick(select_all, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(app.state().settings.sections.selected(), SectionSet(ALL_SECTIONS));

    QTest::keyClick(custom, Qt::Key_Escape);
    settle();
    QVERIFY(!app.windows().window(SecondaryKind::custom_clean));

    // A set drops repeats: if two menus shared a letter, it would end up smaller than the number
    // of menus. Letters are lowered first because Alt shortcuts ignore case.
    QSet<QChar> letters;
    for (QAction* menu : app.window().menuBar()->actions()) {
        const QString label = menu->text();
        const qsizetype at = label.indexOf(QLatin1Char('&'));
        // The marker needs a character after it. For "&File" it is found at 0 and the letter taken
        // is "f".
        QVERIFY2(at >= 0 && at + 1 < label.size(), qPrintable(label));
        letters.insert(label.at(at + 1).toLower());
    }
    QCOMPARE(letters.size(), app.window().menuBar()->actions().size());
}
// Saving asks the system for its task first; the window then tells when it runs.
void WindowsTests::automatic_cleaning_is_saved_with_its_task()
{
    AppRig rig(R"({"language": "en", "other": 1})");
    // A fixed time for the fake scheduler to give as the next run, so that the state line has
    // something to tell once the task is saved.
    rig.scheduler.next = std::time_t(1'800'000'000);
    SovexApp& app = *rig.app;
    QWidget* settings = open(app, QStringLiteral("settings"));
    auto* schedule = settings->findChild<QComboBox*>(QStringLiteral("auto_schedule"));
    auto* below = settings->findChild<QSpinBox*>(QStringLiteral("auto_below_gb"));
    auto* state_line = settings->findChild<QLabel*>(QStringLiteral("auto_state"));
    QVERIFY(schedule && below && state_line);
    QCOMPARE(schedule->currentText(), text_in("en", "auto_off"));
    QCOMPARE(state_line->text(), text_in("en", "auto_state_off"));
    // The limit in gigabytes matters only for the low-space schedule, so its field is disabled
    // until that one is chosen.
    QVERIFY(!below->isEnabled());
    // At first the system's caches only: never browser data or the Recycle Bin unticked.
    QVERIFY(settings->findChild<QCheckBox*>(QStringLiteral("auto_section_windows_core"))->isChecked());
    QVERIFY(settings->findChild<QCheckBox*>(QStringLiteral("auto_section_third_party"))->isChecked());
    QVERIFY(!settings->findChild<QCheckBox*>(QStringLiteral("auto_section_browser_data"))->isChecked());
    QVERIFY(!settings->findChild<QCheckBox*>(QStringLiteral("auto_section_recycle_bin"))->isChecked());

    // Chosen by text and not by position, so reordering the schedules does not break the test.
    schedule->setCurrentIndex(schedule->findText(text_in("en", "auto_low_space")));
    QVERIFY(below->isEnabled());
    below->setValue(30);
    settings->findChild<QCheckBox*>(QStringLiteral("auto_section_third_party"))->setChecked(false);
    click(settings, text_in("en", "auto_save"));

    QVERIFY(rig.dialogs.errors.isEmpty());
    QVERIFY(rig.scheduler.task);
    QCOMPARE(rig.scheduler.task->period, platform::AutoPeriod::low_space);
    // The task has to start the program the scheduler names as the application's own.
    QCOMPARE(rig.scheduler.task->program, rig.scheduler.program);
    const Settings saved = load_config(rig.config_path());
    QCOMPARE(saved.value("other", 0), 1);
    QCOMPARE(saved.value("auto_clean", std::string()), std::string("low-space"));
    QCOMPARE(saved.value("auto_clean_below_gb", 0), 30);
    // Of the two sections ticked at first, third_party was unticked above, which leaves
    // windows_core as the whole list.
    QCOMPARE(saved["auto_clean_sections"].dump(), std::string(R"(["windows_core"])"));
    // Only the wording before the first placeholder is compared, because the date after it depends
    // on the local time zone.
    SOVEX_TRY_VERIFY(state_line->text().startsWith(text_in("en", "auto_state_next").section(QLatin1Char('{'), 0, 0)));

    // Nothing ticked is refused before the system is asked.
    settings->findChild<QCheckBox*>(QStringLiteral("auto_section_windows_core"))->setChecked(false);
    click(settings, text_in("en", "auto_save"));
    QCOMPARE(rig.dialogs.infos, QStringList {text_in("en", "auto_no_section")});
    // Still the single call from the first save: the refusal came before the scheduler was
    // reached.
    QCOMPARE(rig.scheduler.calls.size(), std::size_t(1));

    // Off removes the task; the next start reads what was saved.
    schedule->setCurrentIndex(schedule->findText(text_in("en", "auto_off")));
    click(settings, text_in("en", "auto_save"));
    QVERIFY(!rig.scheduler.task);
    SOVEX_TRY_COMPARE(state_line->text(), text_in("en", "auto_state_off"));
}

void WindowsTests::a_refused_task_stores_nothing()
{
    AppRig rig(R"({"language": "en"})");
    // Makes the fake scheduler turn the task down with this message, which the error dialog has to
    // contain in full.
    rig.scheduler.refusal = "Access is denied. (0x80070005)";
    QWidget* settings = open(*rig.app, QStringLiteral("settings"));
    auto* schedule = settings->findChild<QComboBox*>(QStringLiteral("auto_schedule"));
    schedule->setCurrentIndex(schedule->findText(text_in("en", "auto_daily")));
    click(settings, text_in("en", "auto_save"));
    QCOMPARE(rig.dialogs.errors.size(), 1);
    QVERIFY(rig.dialogs.errors[0].contains(QStringLiteral("Access is denied. (0x80070005)")));
    // The file equals what the rig started with. Since the system is asked first, a refusal leaves
    // no schedule on disk that no task would carry out.
    QCOMPARE(load_config(rig.config_path()).dump(), std::string(R"({"language":"en"})"));
    // The list still shows the daily schedule the user picked, but the state line must go on
    // saying that automatic cleaning is off.
    QCOMPARE(settings->findChild<QLabel*>(QStringLiteral("auto_state"))->text(), text_in("en", "auto_state_off"));
}

// The main window tells the last automatic run; the settings window lists
// the recent ones, a clean made here among them.
void WindowsTests::runs_are_shown_from_the_history()
{
    AppRig rig(R"({"language": "en"})");
    SovexApp& app = *rig.app;
    app.window().show();
    auto* last = app.window().findChild<QLabel*>(QStringLiteral("last_auto_clean"));
    QVERIFY(last);
    // With no automatic run in the history the line is hidden, not shown empty.
    QVERIFY(!last->isVisible());

    HistoryEntry automatic;
    automatic.started = "2026-12-14T12:00:03+01:00";
    automatic.ended = "2026-12-14T12:00:09+01:00";
    automatic.trigger = RunTrigger::schedule;
    automatic.sections = {"windows_core"};
    automatic.removed_files = 12;
    // 3 × 1024 × 1024 = 3145728 bytes, which the main window shows as "3.0 MB".
    automatic.freed_bytes = 3 * 1024 * 1024;
    // The entry is written straight to the history file; an empty error means it was stored.
    QCOMPARE(append_history(app.auto_cleaning().history(), automatic).error, std::string());
    // The application did not write that entry itself, so it has to be told to read the history
    // again.
    app.auto_cleaning().refresh();
    SOVEX_TRY_VERIFY(last->isVisible());
    QCOMPARE(last->text(), QString::fromStdString(i18n::translate(
                               "en", "last_auto", {{"date", "2026-12-14 12:00"}, {"freed", "3.0 MB"}})));

    rig.sandbox.write_file("tmp/a.tmp", "data");
    // Yes to the clean's question, no to the offer that follows it.
    rig.dialogs.answers = {true, false};
    app.runs().run_clean_for_sections({Section::windows_core});
    QVERIFY(rig.wait_idle());
    const HistoryRead read = read_history(app.auto_cleaning().history());
    QCOMPARE(read.entries.size(), std::size_t(2));
    // The file is in order of writing, so the clean made by hand is the second entry, after the
    // scheduled one.
    QCOMPARE(read.entries[1].trigger, RunTrigger::manual);
    QCOMPARE(read.entries[1].removed_files, std::uint64_t(1));
    // A clean by hand is not the last automatic one.
    QVERIFY(last->text().contains(QStringLiteral("2026-12-14 12:00")));

    QWidget* settings = open(app, QStringLiteral("settings"));
    const QString listed = settings->findChild<QLabel*>(QStringLiteral("auto_history"))->text();
    const QStringList lines = listed.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].contains(text_in("en", "trigger_manual")));
    QVERIFY(lines[1].startsWith(QStringLiteral("2026-12-14 12:00")));
    QVERIFY(lines[1].contains(text_in("en", "trigger_schedule")));
}

// Typed or picked from the browsers' own cookies (most first), checked, saved.
void WindowsTests::sites_to_keep_signed_in()
{
    AppRig rig(R"({"language": "en"})");
    const std::filesystem::path cookies = rig.sandbox.path("local/Google/Chrome/User Data/Default/Cookies");
    // A leading dot does not make another site: ".mail.example" twice and "mail.example" once
    // count as three cookies of mail.example, against one for news.example. That puts mail.example
    // first in the list offered below.
    sovex::test::make_chromium_cookies(cookies, {".mail.example", ".mail.example", "mail.example", ".news.example"});
    SovexApp& app = *rig.app;
    QWidget* settings = open(app, QStringLiteral("settings"));
    // The first entry is accepted and stored in lower case as "bank.example". The second is a
    // whole address and not a site name, so it gives the single warning checked below.
    rig.dialogs.texts = {QStringLiteral("Bank.Example"), QStringLiteral("https://x.example/login")};
    click(settings, text_in("en", "cookie_keep_add"));
    click(settings, text_in("en", "cookie_keep_add"));
    QCOMPARE(rig.dialogs.warnings.size(), 1);
    // Ticks one of the two sites offered, so the result shows that the unticked mail.example is
    // not added.
    rig.dialogs.picks = {{QStringLiteral("news.example")}};
    click(settings, text_in("en", "cookie_keep_pick"));
    QCOMPARE(rig.dialogs.offered.size(), std::size_t(1));
    QCOMPARE(rig.dialogs.offered[0], (QStringList {QStringLiteral("mail.example"), QStringLiteral("news.example")}));
    const std::vector<std::string> kept {"bank.example", "news.example"};
    QCOMPARE(app.state().settings.cookie_keep().get(), kept);
    // The filters handed to a run must carry the same sites; stored in the settings alone, the
    // list would protect nothing.
    QCOMPARE(app.state().settings.run_filters().cookie_keep, kept);
    SOVEX_TRY_COMPARE(settings->findChild<QListWidget*>(QStringLiteral("cookie_keep_list"))->count(), 2);
    // Also written to the settings file, in the order in which the sites were added.
    QCOMPARE(load_config(rig.config_path())["cookie_keep"].dump(), std::string(R"(["bank.example","news.example"])"));
}

QTEST_MAIN(WindowsTests)
#include "windows_tests.moc"

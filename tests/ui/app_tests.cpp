// The application on fakes and a sandbox: start-up, the scan and clean flows
// with the real engine on fixture trees, failures, the log, wheel and close.
#include "fakes.hpp"
#include "wait.hpp"

#include "i18n/texts.hpp"
#include "platform/platform.hpp"
#include "support/format_bytes.hpp"
#include "support/settings_read.hpp"
#include "ui/app/app_constants.hpp"
#include "ui/app/sovex_app.hpp"
#include "ui/run/run_summary.hpp"
#include "ui/widgets/log_view.hpp"
#include "ui/windows/dialogs.hpp"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <thread>
#include <QWheelEvent>
#include <QWindow>

#include <filesystem>
#include <optional>

using namespace sovex;
using namespace sovex::ui;
using sovex::test::AppRig;

namespace {

QString it(std::string_view key, const NamedValues& values = {})
{
    return QString::fromStdString(i18n::translate("it", key, values));
}

// The question before "Pulizia completa": every section; the Temp and Recycle
// Bin warnings (the sandbox holds no browser profile, so nothing of one goes).
QString full_clean_question()
{
    return it("confirm_sections", {{"sections", i18n::translate("it", "section_windows_core") + ", "
                                                    + i18n::translate("it", "section_browser_data") + ", "
                                                    + i18n::translate("it", "section_third_party") + ", "
                                                    + i18n::translate("it", "section_privacy") + ", "
                                                    + i18n::translate("it", "section_recycle_bin") + ", "
                                                    + i18n::translate("it", "section_dns_cache") + ", "
                                                    + i18n::translate("it", "section_clipboard")}})
           + QStringLiteral("\n\n") + it("confirm_temp") + QStringLiteral("\n\n") + it("confirm_recycle")
           + QStringLiteral("\n\n") + it("clean_confirm");
}

// A few files in the user's Temp and in %Temp%, all inside the sandbox.
std::vector<std::filesystem::path> make_fixture(const sovex::test::Sandbox& sandbox, int per_folder = 3)
{
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < per_folder; ++i) {
        files.push_back(sandbox.write_file("tmp/a/file" + std::to_string(i) + ".tmp", std::string(100, 'x')));
        files.push_back(sandbox.write_file("local/Temp/cache" + std::to_string(i) + ".bin", std::string(50, 'y')));
    }
    return files;
}

int existing(const std::vector<std::filesystem::path>& files)
{
    int count = 0;
    for (const auto& file : files)
        count += std::filesystem::exists(file) ? 1 : 0;
    return count;
}

QStringList menu_labels(QMenuBar* bar)
{
    QStringList labels;
    for (QAction* menu_action : bar->actions()) {
        labels << QString(menu_action->text()).remove(QLatin1Char('&'));  // the Alt letters are not shown
        for (QAction* action : menu_action->menu()->actions())
            labels << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return labels;
}

// A wheel event as the window system delivers it: to the window, at a point
// (its centre unless given), routed by Qt to the widget under it.
void send_wheel(QWidget* window, QPoint angle, QPoint pixels = {}, std::optional<QPointF> at = std::nullopt)
{
    QWindow* handle = window->windowHandle();
    QVERIFY(handle);
    const QPointF point = at.value_or(QPointF(window->width() / 2.0, window->height() / 2.0));
    QWheelEvent event(point, window->mapToGlobal(point), pixels, angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // As from the window system (sendEvent would mark it as the program's
    // own): only such a turn goes on to the parents of a widget that does not take it.
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(handle, &event);
}

}  // namespace

class AppTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void start_up_data();
    void start_up();
    void start_up_layout();
    void status_refresh_timer();
    void scan_flow();
    void clean_flow_data();
    void clean_flow();
    void clean_progress_in_order_to_the_end();
    void busy_ignores_second_start();
    void failed_run_data();
    void failed_run();
    void support_page_failure();
    void empty_detail_keeps_previous();
    void log_pump_and_history();
    void section_selection();
    void wheel_scrolls_body_data();
    void wheel_scrolls_body();
    void close_during_run();
    void question_names_what_goes_data();
    void question_names_what_goes();
    void question_defaults_to_no_data();
    void question_defaults_to_no();
    void stop_mid_clean_data();
    void stop_mid_clean();
    void qt_texts_follow_the_language();
    void what_a_run_left_alone();
    void summary_gives_every_skip_reason();
    void free_space_unknown_keeps_the_clean();
    void restart_as_admin_data();
    void restart_as_admin();
    void unusable_settings_data();
    void unusable_settings();
};

void AppTests::start_up_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("choice");
    QTest::newRow("no settings file") << QString() << "it" << "Italiano";
    QTest::newRow("saved English") << R"({"language": "en"})" << "en" << "English";
    QTest::newRow("saved German") << R"({"language": "de"})" << "de" << "Deutsch";
    QTest::newRow("code not offered") << R"({"language": "pt"})" << "pt" << "Italiano";
    QTest::newRow("not text") << R"({"language": 7})" << "it" << "Italiano";
}

void AppTests::start_up()
{
    QFETCH(QString, settings);
    QFETCH(QString, code);
    AppRig rig(settings.toStdString());
    rig.platform.admin = true;
    SovexApp& app = *rig.app;
    const std::string lang = code.toStdString();

    QCOMPARE(app.window().windowTitle(), QStringLiteral("Sovex"));
    QCOMPARE(app.window().size(), QSize(1180, 760));
    QCOMPARE(app.window().minimumSize(), QSize(1020, 640));
    QVERIFY(!app.window().windowIcon().isNull());
    QCOMPARE(QString::fromStdString(app.state().language->code()), code);
    QTEST(language_display_name(app.state().settings.language_choice().get()), "choice");

    QCOMPARE(app.state().run.status_text().get(), QString::fromStdString(i18n::translate(lang, "ready")));
    QCOMPARE(app.state().run.summary_text().get(), QString::fromStdString(i18n::translate(lang, "no_scan")));
    QCOMPARE(app.state().run.progress_text().get(), QStringLiteral("0%"));
    QCOMPARE(app.state().run.progress_detail_text().get(), QStringLiteral("In attesa"));
    QCOMPARE(app.state().run.progress_counter_text().get(), QStringLiteral("0 / 0"));
    QCOMPARE(app.state().run.progress_eta_text().get(), QStringLiteral("ETA --"));
    QVERIFY(app.state().run.current_report().empty());
    QVERIFY(!app.state().run.run_active().get());

    // The machine status is there before the window is first shown. The
    // fake's figures were set before construction, admin only after: the
    // first refresh read the figures, the admin line follows the next one.
    QVERIFY(!app.window().isVisible());
    QCOMPARE(app.state().machine.disk_text().get(),
             QString::fromStdString(i18n::translate(lang, "disk_status",
                                                    {{"free", format_bytes(750ULL << 30)},
                                                     {"total", format_bytes(1000ULL << 30)}})));
    QCOMPARE(app.state().machine.memory_text().get(),
             QString::fromStdString(i18n::translate(
                 lang, "ram_status",
                 {{"used", format_bytes(6ULL << 30)}, {"total", format_bytes(16ULL << 30)}, {"load", 37}})));
    QCOMPARE(app.state().machine.admin_text().get(), QString::fromStdString(i18n::translate(lang, "admin_off")));
    rig.platform.disk_free = 1ULL << 30;
    app.status().update_system_status();
    QCOMPARE(app.state().machine.admin_text().get(), QString::fromStdString(i18n::translate(lang, "admin_on")));
    QVERIFY(app.state().machine.disk_text().get().contains(QString::fromStdString(format_bytes(1ULL << 30))));

    // Keyed texts follow the language, the menu stays Italian.
    QCOMPARE(menu_labels(app.window().menuBar()),
             QStringList({"File", "Analizza disco", "Pulizia completa", "Pulizia personalizzata", "Dettagli analisi", "-",
                          "Esporta report TXT", "Esporta report PDF", "-", "Esci", "Strumenti", "Pulizia",
                          "Ottimizzazione", "Strumenti Windows", "Impostazioni", "Impostazioni",
                          "Preferenze di pulizia", "Aiuto", "Assistenza Quendal", "Info Mac"}));
    QStringList buttons;
    for (auto* button : app.window().findChildren<QPushButton*>())
        buttons << button->text();
    QVERIFY(buttons.contains(QString::fromStdString(i18n::translate(lang, "scan_disk"))));
    QVERIFY(buttons.contains(QStringLiteral("Pulizia completa")));
    QVERIFY(buttons.contains(QStringLiteral("Pulizia personalizzata")));
}

void AppTests::start_up_layout()
{
    AppRig rig;
    SovexApp& app = *rig.app;
    app.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&app.window()));

    // The shipped logo fills the 440 x 112 box.
    QCOMPARE(app.window().logo_photo().size(), QSize(440, 112));
    QVERIFY(app.window().logo_label());
    QVERIFY(app.window().log_widget() && app.window().log_widget()->isReadOnly());

    // Header, strip, body and status bar stack in that order, full width.
    QStringList order;
    for (const char* name : {"header", "progress_strip", "content_canvas", "footer"}) {
        auto* region = app.window().findChild<QWidget*>(QString::fromLatin1(name));
        QVERIFY2(region, name);
        QCOMPARE(region->width(), app.window().centralWidget()->width());
        order << QString::number(region->geometry().top());
    }
    QVERIFY(order[0].toInt() < order[1].toInt() && order[1].toInt() < order[2].toInt()
            && order[2].toInt() < order[3].toInt());

    // The body's two columns share the width 3 : 2 roughly, cards side by side.
    auto* actions = app.window().findChild<QWidget*>(QStringLiteral("actions"));
    auto* metrics = app.window().findChild<QWidget*>(QStringLiteral("metrics"));
    auto* report = app.window().findChild<QWidget*>(QStringLiteral("report_card"));
    auto* log = app.window().findChild<QWidget*>(QStringLiteral("log_card"));
    QVERIFY(actions && metrics && report && log);
    const auto middle = [&app](QWidget* card) { return card->mapTo(&app.window(), card->rect().center()).y(); };
    QVERIFY(std::abs(middle(actions) - middle(metrics)) <= 4);
    QVERIFY(report->mapTo(&app.window(), QPoint()).y() > actions->mapTo(&app.window(), QPoint()).y());
    QVERIFY(actions->width() > metrics->width());

    // A long detail is clipped by its cell, never widening the window.
    app.runs().update_progress(1, 2, QStringLiteral("x"), QString(110, QLatin1Char('d')));
    // The labels follow within one pass of the event loop, the layout with the next.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(app.window().width(), 1180);
}

void AppTests::status_refresh_timer()
{
    QElapsedTimer since_start;
    since_start.start();
    AppRig rig;
    SovexApp& app = *rig.app;
    const int at_start = rig.platform.disk_queries;
    QCOMPARE(at_start, 1);
    rig.platform.admin = true;
    rig.platform.disk_fails = true;
    const QString disk_line = app.state().machine.disk_text().get();
    // Nothing is read again until the period has passed (which a busy
    // machine may already have let pass).
    QCoreApplication::processEvents();
    if (since_start.elapsed() < AppRig::METRICS_MS)
        QCOMPARE(rig.platform.disk_queries.load(), at_start);
    // A failed disk query keeps the last line; the refresh goes on.
    SOVEX_TRY_COMPARE(app.state().machine.admin_text().get(), it("admin_on"));
    QCOMPARE(app.state().machine.disk_text().get(), disk_line);
    rig.platform.disk_fails = false;
    rig.platform.disk_free = 3ULL << 30;
    SOVEX_TRY_VERIFY(app.state().machine.disk_text().get().contains(QStringLiteral("3.0 GB")));
}

void AppTests::scan_flow()
{
    AppRig rig;
    const auto files = make_fixture(rig.sandbox);
    SovexApp& app = *rig.app;

    app.runs().run_scan();
    QVERIFY(app.state().run.run_active().get());
    QCOMPARE(app.state().run.progress_text().get(), QStringLiteral("0%"));
    QCOMPARE(app.state().run.progress_counter_text().get(), QStringLiteral("0 / 100"));
    QCOMPARE(app.state().run.progress_eta_text().get(), QStringLiteral("ETA --"));
    QCOMPARE(app.state().run.status_text().get(), it("scan_running"));
    QCOMPARE(app.state().run.progress_detail_text().get(), QStringLiteral("Preparazione analisi"));

    QVERIFY(rig.wait_idle());
    QVERIFY(rig.dialogs.questions.isEmpty());
    QCOMPARE(existing(files), int(files.size()));  // a scan deletes nothing

    const auto report = app.state().run.current_report().load();
    QVERIFY(std::holds_alternative<ScanReport>(*report));
    const ScanReport& scan = std::get<ScanReport>(*report);
    QCOMPARE(scan.total_files, std::uint64_t(files.size()));
    QCOMPARE(scan.total_size, std::uint64_t(3 * 150));

    const QStringList lines = app.state().run.summary_text().get().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QString::fromStdString(i18n::translate("it", "scan_summary_1", {{"size", "450.0 B"}})));
    QCOMPARE(lines[1], QString::fromStdString(i18n::translate("it", "scan_summary_2", {{"count", 6}})));
    QVERIFY(lines[2].startsWith(it("scan_summary_3", {{"steps", ""}})));
    QVERIFY(lines[3].startsWith(QStringLiteral("Moduli: ")));
    // Every target in the list under it, the largest first, those that hold nothing last.
    const std::vector<ScanBreakdownEntry>& listed = app.state().run.summary_targets().get();
    QCOMPARE(listed.size(), scan.breakdown.size());
    QVERIFY(std::is_sorted(listed.begin(), listed.end(),
                           [](const auto& a, const auto& b) { return a.bytes > b.bytes; }));
    QStringList rows;
    for (const auto& row : listed)
        rows << QString::fromStdString(ui::summary_target_line(row));
    auto* shown = app.window().findChild<QTreeWidget*>(QStringLiteral("summary_targets"));
    QVERIFY(shown && shown->topLevelItemCount() == int(listed.size()));
    QCOMPARE(shown->topLevelItem(0)->text(0), QString::fromStdString(listed.front().label));
    QVERIFY(rows.contains(QString::fromStdString(i18n::translate("it", "target_percent_temp"))
                          + QStringLiteral(": 3 file, 150.0 B")));

    QCOMPARE(app.state().run.progress_text().get(), QStringLiteral("100%"));
    QCOMPARE(app.state().run.progress_value().get(), 100);
    QCOMPARE(app.state().run.progress_counter_text().get(), QStringLiteral("100 / 100"));
    QCOMPARE(app.state().run.progress_eta_text().get(), QStringLiteral("ETA 00:00"));
    QCOMPARE(app.state().run.status_text().get(), it("scan_done"));
    QCOMPARE(app.state().run.progress_detail_text().get(), QStringLiteral("Analisi completata"));

    SOVEX_TRY_VERIFY(app.window().log_widget()->toPlainText().contains(it("log_scan_started")));
}

void AppTests::clean_flow_data()
{
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("cleans");
    QTest::addColumn<bool>("opens_support");
    QTest::newRow("declined") << QList<bool> {false} << false << false;
    QTest::newRow("accepted, no support") << QList<bool> {true, false} << true << false;
    QTest::newRow("accepted, support") << QList<bool> {true, true} << true << true;
}

void AppTests::clean_flow()
{
    QFETCH(QList<bool>, answers);
    QFETCH(bool, cleans);
    QFETCH(bool, opens_support);
    AppRig rig;
    const auto files = make_fixture(rig.sandbox);
    rig.dialogs.answers.assign(answers.begin(), answers.end());
    SovexApp& app = *rig.app;
    const int queries_before = rig.platform.disk_queries;
    QSignalSpy succeeded(&app.runs(), &RunController::clean_succeeded);
    QSignalSpy ended(&app.runs(), &RunController::clean_ended);

    app.runs().run_clean();
    if (!cleans) {
        QVERIFY(!app.state().run.run_active().get());
        QCOMPARE(rig.dialogs.questions, QStringList {full_clean_question()});
        QVERIFY(!app.state().run.progress_started_at().has_value());
        QCOMPARE(app.state().run.status_text().get(), it("ready"));
        QCOMPARE(app.state().run.progress_counter_text().get(), QStringLiteral("0 / 0"));
        QVERIFY(app.idle());  // no worker was started
        QCOMPARE(existing(files), int(files.size()));
        QCOMPARE(succeeded.count(), 0);
        QCOMPARE(ended.count(), 0);
        return;
    }
    QVERIFY(app.state().run.run_active().get());
    QVERIFY(app.state().run.progress_started_at().has_value());
    QVERIFY(rig.wait_idle());

    QCOMPARE(existing(files), 0);
    QCOMPARE(rig.platform.recycle_calls.load(), 1);  // all seven sections, the fake bin included
    QCOMPARE(rig.dialogs.questions, QStringList({full_clean_question(), it("support_prompt")}));
    const auto report = app.state().run.current_report().load();
    QVERIFY(std::holds_alternative<CleanReport>(*report));
    QCOMPARE(std::get<CleanReport>(*report).removed_files, std::uint64_t(6));

    const QStringList lines = app.state().run.summary_text().get().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[0], QString::fromStdString(i18n::translate("it", "clean_summary_1", {{"size", "450.0 B"}})));
    QCOMPARE(lines[1], QString::fromStdString(i18n::translate("it", "clean_summary_2", {{"count", 6}})));
    QCOMPARE(lines[2], QString::fromStdString(i18n::translate("it", "clean_summary_3", {{"count", 0}})));
    QVERIFY(lines[4].startsWith(it("clean_summary_5", {{"steps", i18n::translate("it", "section_windows_core")}})));
    QCOMPARE(lines[5], QStringLiteral("Moduli eseguiti: Pulizia Windows, Pulizia browser, Pulizia applicazioni, "
                                      "Tracce privacy, Cestino, Cache DNS, Clipboard"));

    QCOMPARE(app.state().run.progress_text().get(), QStringLiteral("100%"));
    QCOMPARE(app.state().run.progress_counter_text().get(), QStringLiteral("100 / 100"));
    QCOMPARE(app.state().run.status_text().get(), it("cleanup_done"));
    QCOMPARE(app.state().run.progress_detail_text().get(), QStringLiteral("Pulizia completata"));
    QVERIFY(rig.platform.disk_queries > queries_before);  // the status refresh after the run
    QCOMPARE(succeeded.count(), 1);
    QCOMPARE(ended.count(), 1);

    const std::vector<std::string> expected_urls
        = opens_support ? std::vector<std::string> {std::string(SUPPORT_URL)} : std::vector<std::string> {};
    QCOMPARE(rig.platform.opened_urls(), expected_urls);
    SOVEX_TRY_COMPARE(app.window().log_widget()->toPlainText().contains(QStringLiteral("Apertura supporto Quendal: https://")),
                 opens_support);
    QVERIFY(rig.dialogs.errors.isEmpty());
}

// The strip shows the latest progress of each frame: a rising part of the
// run's steps, never one out of order, always its last.
void AppTests::clean_progress_in_order_to_the_end()
{
    AppRig rig;
    make_fixture(rig.sandbox, 40);
    rig.dialogs.answers = {true, false};
    SovexApp& app = *rig.app;
    QStringList counters;
    connect(&app.state().run.progress_counter_text(), &BoundSignal::changed, this,
            [&] { counters << app.state().run.progress_counter_text().get(); });

    app.runs().run_clean();
    QVERIFY(rig.wait_idle());

    // 80 files, the bin, DNS and clipboard steps, the engine's last step and ours.
    QStringList all {QStringLiteral("0 / 100")};
    for (int k = 1; k <= 83; ++k)
        all << QStringLiteral("%1 / 83").arg(k);
    all << QStringLiteral("100 / 100");
    QVERIFY(counters.size() >= 3);
    QCOMPARE(counters.front(), all.front());
    QCOMPARE(counters.mid(counters.size() - 2), all.mid(all.size() - 2));
    qsizetype at = 0;
    for (const QString& counter : counters) {
        at = all.indexOf(counter, at);
        QVERIFY2(at >= 0, qPrintable(counters.join(QStringLiteral(", "))));
        ++at;
    }
}

void AppTests::busy_ignores_second_start()
{
    AppRig rig;
    make_fixture(rig.sandbox);
    rig.platform.hold_recycle = true;
    rig.dialogs.answers = {true, false};
    SovexApp& app = *rig.app;

    app.runs().run_clean();
    QVERIFY(app.state().run.run_active().get());
    SOVEX_TRY_VERIFY(rig.platform.recycle_calls > 0);
    const auto started = app.state().run.progress_started_at();
    const QString summary = app.state().run.summary_text().get();

    // Neither a clean nor a scan starts, and no question is asked.
    app.runs().run_clean();
    app.runs().run_scan();
    app.runs().run_scan_for_sections({Section::privacy});
    app.runs().run_clean_for_sections({Section::clipboard});
    QCOMPARE(rig.dialogs.questions.size(), 1);
    QCOMPARE(app.state().run.progress_started_at(), started);
    QVERIFY(!app.idle());

    rig.platform.hold_recycle = false;
    QVERIFY(rig.wait_idle());
    QVERIFY(app.state().run.summary_text().get() != summary);
    QCOMPARE(rig.platform.recycle_calls.load(), 1);

    // Idle again: the next start is honoured.
    app.runs().run_scan();
    QVERIFY(app.state().run.run_active().get());
    QVERIFY(rig.wait_idle());
}

void AppTests::failed_run_data()
{
    QTest::addColumn<bool>("clean");
    QTest::newRow("scan") << false;
    QTest::newRow("clean") << true;
}

void AppTests::failed_run()
{
    QFETCH(bool, clean);
    AppRig rig;
    const auto files = make_fixture(rig.sandbox);
    SovexApp& app = *rig.app;
    app.runs().run_scan();
    QVERIFY(rig.wait_idle());
    const auto kept = app.state().run.current_report().load();
    const QString summary = app.state().run.summary_text().get();

    // A browser folder that exists but cannot be listed: the engine throws
    // before a file goes.
    const std::filesystem::path blocker = rig.sandbox.write_file("local/Google/Chrome/User Data", "not a folder");
    rig.dialogs.answers = {true, true};
    const int queries_before = rig.platform.disk_queries;
    QSignalSpy succeeded(&app.runs(), &RunController::clean_succeeded);
    QSignalSpy ended(&app.runs(), &RunController::clean_ended);
    if (clean)
        app.runs().run_clean();
    else
        app.runs().run_scan();
    QVERIFY(app.state().run.run_active().get());
    QVERIFY(rig.wait_idle());

    // The run ends saying why, in the strip, the status bar and the log;
    // the previous report and its summary stay.
    QVERIFY(!app.state().run.run_active().get());
    QCOMPARE(app.state().run.current_report().load(), kept);
    QCOMPARE(app.state().run.summary_text().get(), summary);
    QVERIFY(rig.dialogs.errors.isEmpty());
    const QString failure = app.state().run.status_text().get();
    QVERIFY2(failure.startsWith(it("run_failed", {{"error", ""}})), qPrintable(failure));
    QCOMPARE(app.state().run.progress_detail_text().get(), failure);
    SOVEX_TRY_VERIFY(!app.log().history().empty() && app.log().history().back().ends_with(failure.toStdString()));
    // A failed clean still ends, without success; a scan is no clean.
    QCOMPARE(succeeded.count(), 0);
    QCOMPARE(ended.count(), clean ? 1 : 0);
    if (clean) {
        QCOMPARE(rig.dialogs.questions.size(), 1);  // no support offer
        QVERIFY(rig.platform.disk_queries >= queries_before + 1);  // the status refresh
        QCOMPARE(existing(files), int(files.size()));
    } else {
        QCOMPARE(app.state().run.progress_text().get(), QStringLiteral("0%"));
    }
    std::filesystem::remove(blocker);

    // The next run works normally.
    app.runs().run_scan();
    QVERIFY(rig.wait_idle());
    QVERIFY(app.state().run.current_report().load() != kept);
}

void AppTests::support_page_failure()
{
    AppRig rig;
    rig.platform.open_url_error = "no browser";
    SovexApp& app = *rig.app;
    app.actions().open_support_page();
    QCOMPARE(rig.dialogs.errors,
             QStringList {QString::fromStdString(i18n::translate("it", "open_error", {{"error", "no browser"}}))});
    app.log().process_log_queue();
    QCOMPARE(app.log().history().size(), std::size_t(1));
    QVERIFY(app.log().history().back().ends_with("] Apertura supporto Quendal: " + std::string(SUPPORT_URL)));
}

void AppTests::empty_detail_keeps_previous()
{
    AppRig rig;
    SovexApp& app = *rig.app;
    app.runs().update_progress(1, 4, QStringLiteral("one"), QStringLiteral("first detail"));
    app.runs().update_progress(2, 4, QStringLiteral("two"), QString());
    QCOMPARE(app.state().run.progress_detail_text().get(), QStringLiteral("first detail"));
    app.runs().update_progress(3, 4, QStringLiteral("three"));
    QCOMPARE(app.state().run.progress_detail_text().get(), QStringLiteral("first detail"));
    QCOMPARE(app.state().run.status_text().get(), QStringLiteral("three"));
    QCOMPARE(app.state().run.progress_value().get(), 75);
    // No run start known: the time left is counted from nothing.
    QCOMPARE(app.state().run.progress_eta_text().get(), QStringLiteral("ETA 00:00"));
}

// More lines than the view keeps, a frame's worth at a time: the history
// still gets the last 400 in order, the view the newest MAX_LINES ending on
// the newest.
void AppTests::log_pump_and_history()
{
    AppRig rig;
    SovexApp& app = *rig.app;
    const int batch = LogView::MAX_LINES_PER_BATCH;
    const int count = LogView::MAX_LINES + 2 * batch;
    for (int i = 1; i <= count; ++i) {
        app.log().enqueue_log("line " + std::to_string(i));
        if (i == 1)
            QVERIFY(app.log().history().empty());  // nothing moves before the pump runs
        if (i % batch == 0)
            app.log().process_log_queue();
    }

    QCOMPARE(app.log().history().size(), std::size_t(400));
    for (std::size_t i = 0; i < 400; ++i)
        QVERIFY(app.log().history()[i].ends_with("] line " + std::to_string(count - 399 + int(i))));
    QVERIFY(app.log().history().front().starts_with("["));
    const QTextDocument& shown = *app.window().log_widget()->document();
    QCOMPARE(shown.blockCount(), LogView::MAX_LINES);
    QVERIFY(shown.firstBlock().text().endsWith(QStringLiteral("] line %1").arg(2 * batch + 1)));
    QVERIFY(shown.lastBlock().text().endsWith(QStringLiteral("] line %1").arg(count)));
    QCOMPARE(app.window().log_widget()->verticalScrollBar()->value(), app.window().log_widget()->verticalScrollBar()->maximum());

    // The next line wakes the pump by itself.
    app.log().enqueue_log("late line");
    SOVEX_TRY_VERIFY(app.log().history().back().ends_with("] late line"));
    QVERIFY(shown.lastBlock().text().endsWith(QStringLiteral("] late line")));
}

void AppTests::section_selection()
{
    AppRig rig;
    SovexApp& app = *rig.app;
    QCOMPARE(app.state().settings.sections.selected(), SectionSet(ALL_SECTIONS));
    app.state().settings.sections.set_all(false);
    QCOMPARE(app.state().settings.sections.selected(), SectionSet {});
    app.state().settings.sections.set(Section::privacy, true);
    QCOMPARE(app.state().settings.sections.selected(), SectionSet {Section::privacy});
}

void AppTests::wheel_scrolls_body_data()
{
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<int>("pixel_delta");
    QTest::addColumn<double>("notches");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("over_secondary");
    QTest::newRow("120 up one") << QList<int> {120} << 0 << -1.0 << 0 << false;
    QTest::newRow("-240 down two") << QList<int> {-240} << 0 << 2.0 << 0 << false;
    QTest::newRow("-360 down three") << QList<int> {-360} << 0 << 3.0 << 0 << false;
    QTest::newRow("-60 half a notch") << QList<int> {-60} << 0 << 0.5 << 0 << false;
    QTest::newRow("4 x -30 as one notch") << QList<int> {-30, -30, -30, -30} << 0 << 1.0 << 0 << false;
    QTest::newRow("8 x 15 as one notch up") << QList<int>(8, 15) << 0 << -1.0 << 0 << false;
    QTest::newRow("a turn back drops the rest") << QList<int> {-30, 30} << 0 << 0.0 << 0 << false;
    // A touchpad says how many pixels it moved: those, not the angle.
    QTest::newRow("touchpad pixels") << QList<int> {-24, -24, -24} << -7 << 0.0 << 21 << false;
    QTest::newRow("over a secondary window") << QList<int> {-120} << 0 << 0.0 << 0 << true;
}

// The wheel scrolls what is under the pointer: over the main window's body
// the body, small deltas adding up; over another window, not the body.
void AppTests::wheel_scrolls_body()
{
    QFETCH(QList<int>, deltas);
    QFETCH(int, pixel_delta);
    QFETCH(double, notches);
    QFETCH(int, pixels);
    QFETCH(bool, over_secondary);
    AppRig rig;
    SovexApp& app = *rig.app;
    QStringList tall;
    for (int i = 0; i < 120; ++i)
        tall << QStringLiteral("row %1").arg(i);
    app.runs().show_report(Report {}, tall.join(QLatin1Char('\n')));
    app.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&app.window()));
    QScrollArea* body = app.window().body_scroll();
    QScrollBar* bar = body->verticalScrollBar();
    SOVEX_TRY_VERIFY(bar->maximum() > 1000);
    bar->setValue(bar->maximum() / 2);
    const int before = bar->value();
    const int unit = bar->singleStep() * QApplication::wheelScrollLines();

    QWidget secondary(&app.window(), Qt::Window);
    secondary.resize(300, 200);
    if (over_secondary) {
        secondary.show();
        QVERIFY(QTest::qWaitForWindowExposed(&secondary));
    }
    // The middle of the body, over the tall summary, unless over the other window.
    QWidget* viewport = body->viewport();
    const QPointF on_body = viewport->mapTo(&app.window(), QPointF(viewport->rect().center()));
    QVERIFY(qobject_cast<QLabel*>(app.window().childAt(on_body.toPoint())));
    for (const int delta : deltas) {
        if (over_secondary)
            send_wheel(&secondary, QPoint(0, delta));
        else
            send_wheel(&app.window(), QPoint(0, delta), QPoint(0, pixel_delta), on_body);
    }
    QCOMPARE(bar->value(), before + int(notches * unit) + pixels);
}

void AppTests::close_during_run()
{
    AppRig rig;
    make_fixture(rig.sandbox);
    rig.platform.hold_recycle = true;
    rig.dialogs.answers = {true, true};
    SovexApp& app = *rig.app;
    QSignalSpy closed(&app, &SovexApp::closed);
    app.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&app.window()));

    app.runs().run_clean();
    SOVEX_TRY_VERIFY(rig.platform.recycle_calls > 0);  // the worker is inside the Recycle Bin step
    const int queries = rig.platform.disk_queries;
    // The step the worker is in ends a moment after the close began.
    std::jthread release([&rig] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        rig.platform.hold_recycle = false;
    });
    QVERIFY(app.window().close());
    QCOMPARE(closed.count(), 1);
    // The close returned after the worker ended: the run stopped before its
    // next step, and none of the steps it left reached the interface.
    QVERIFY(rig.platform.commands().empty());  // neither the DNS nor the clipboard step
    QCOMPARE(rig.platform.disk_queries.load(), queries + 1);  // only the engine's own free-space read
    rig.destroy_app();
    QCoreApplication::processEvents();
    QVERIFY(rig.platform.opened_urls().empty());
    QCOMPARE(rig.dialogs.questions.size(), 1);
}


void AppTests::question_names_what_goes_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<SectionSet>("sections");
    QTest::addColumn<bool>("browser_warning");
    QTest::addColumn<bool>("recycle_warning");
    QTest::newRow("it, privacy alone") << "it" << SectionSet {Section::privacy} << false << false;
    // No browser profile in the sandbox: browser data chosen, but nothing of a browser to warn of.
    QTest::newRow("de, browser data") << "de" << SectionSet {Section::windows_core, Section::browser_data} << false << false;
    QTest::newRow("fr, Recycle Bin") << "fr" << SectionSet {Section::recycle_bin, Section::clipboard} << false << true;
    QTest::newRow("es, both") << "es" << SectionSet {Section::browser_data, Section::recycle_bin} << false << true;
}

// The question before a clean names the chosen sections in the user's
// language and warns only of what they will lose.
void AppTests::question_names_what_goes()
{
    QFETCH(QString, language);
    QFETCH(SectionSet, sections);
    QFETCH(bool, browser_warning);
    QFETCH(bool, recycle_warning);
    AppRig rig(R"({"language": ")" + language.toStdString() + R"("})");
    SovexApp& app = *rig.app;
    const std::string lang = language.toStdString();
    const auto in = [&lang](std::string_view key) { return QString::fromStdString(i18n::translate(lang, key)); };

    app.runs().run_clean_for_sections(sections);  // declined: the fake answers no
    QCOMPARE(rig.dialogs.questions.size(), 1);
    const QString question = rig.dialogs.questions.front();
    for (const Section section : ALL_SECTIONS) {
        const QString name = in("section_" + std::string(section_code(section)));
        QVERIFY2(question.contains(name) == sections.contains(section), qPrintable(question));
    }
    QCOMPARE(question.contains(in("confirm_browser")), browser_warning);
    QCOMPARE(question.contains(in("confirm_recycle")), recycle_warning);
    QCOMPARE(question.contains(in("confirm_temp")), sections.contains(Section::windows_core));
    QVERIFY(question.endsWith(in("clean_confirm")));
    QVERIFY(app.idle());
}

void AppTests::question_defaults_to_no_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("answer");
    QTest::newRow("Enter") << int(Qt::Key_Return) << false;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
    QTest::newRow("Alt+Y") << -1 << true;
}

// Qt's own box: Enter and Escape both answer no; only a deliberate yes starts.
void AppTests::question_defaults_to_no()
{
    QFETCH(int, key);
    QFETCH(bool, answer);
    QtDialogs dialogs;
    bool pressed = false;
    QTimer press;
    connect(&press, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || pressed)
            return;
        pressed = true;
        if (key < 0)
            box->button(QMessageBox::Yes)->click();
        else
            QTest::keyClick(box, Qt::Key(key));
    });
    press.start(5);
    QCOMPARE(dialogs.question(nullptr, QStringLiteral("?")), answer);
    QVERIFY(pressed);
}

void AppTests::stop_mid_clean_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Stop button") << false;
    QTest::newRow("Escape") << true;
}

// A stop lands between files: the report counts exactly what went, the
// extra steps do not run, and strip and summary say the run was stopped.
void AppTests::stop_mid_clean()
{
    QFETCH(bool, escape);
    AppRig rig;
    const auto files = make_fixture(rig.sandbox, 400);
    rig.dialogs.answers = {true, true};
    SovexApp& app = *rig.app;
    app.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&app.window()));
    auto* stop = app.window().findChild<QPushButton*>(QStringLiteral("stop_button"));
    QVERIFY(stop);
    SOVEX_TRY_VERIFY(!stop->isEnabled());
    QSignalSpy succeeded(&app.runs(), &RunController::clean_succeeded);
    QSignalSpy ended(&app.runs(), &RunController::clean_ended);

    app.runs().run_clean();
    if (escape) {
        QTest::keyClick(&app.window(), Qt::Key_Escape);
    } else {
        QCoreApplication::processEvents();  // the button follows the run within one pass
        QVERIFY(stop->isEnabled());
        stop->click();
    }
    QVERIFY(rig.wait_idle());

    const auto report = app.state().run.current_report().load();
    QVERIFY(std::holds_alternative<CleanReport>(*report));
    const auto& clean = std::get<CleanReport>(*report);
    QVERIFY(clean.stopped);
    QCOMPARE(int(clean.removed_files), int(files.size()) - existing(files));
    QVERIFY(existing(files) > 0);
    QCOMPARE(rig.platform.recycle_calls.load(), 0);
    QVERIFY(rig.platform.commands().empty());
    QCOMPARE(rig.dialogs.questions.size(), 1);  // no support offer after a stop
    QCOMPARE(succeeded.count(), 0);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(app.state().run.status_text().get(), it("run_stopped"));
    QVERIFY(app.state().run.summary_text().get().endsWith(it("run_stopped")));
    QVERIFY(app.state().run.progress_text().get() != QStringLiteral("100%"));
    SOVEX_TRY_VERIFY(!stop->isEnabled());
}

// Qt's own buttons speak the interface language, and switch with it.
void AppTests::qt_texts_follow_the_language()
{
    AppRig rig(R"({"language": "de"})");
    SovexApp& app = *rig.app;
    const auto yes_button_text = [] {
        QString text;
        QTimer look;
        connect(&look, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                text = box->button(QMessageBox::Yes)->text();
                box->reject();
            }
        });
        look.start(5);
        QtDialogs().question(nullptr, QStringLiteral("?"));
        return text;
    };
    QCOMPARE(yes_button_text(), QStringLiteral("&Ja"));
    app.state().settings.choose_language("en");
    app.apply_language();
    QCOMPARE(yes_button_text(), QStringLiteral("&Yes"));
    app.state().settings.choose_language("fr");
    app.apply_language();
    QCOMPARE(yes_button_text(), QStringLiteral("&Oui"));
}

// The age and keep list of the settings reach the engine at each run, and the
// summary says what was left alone: recent files, an open browser.
void AppTests::what_a_run_left_alone()
{
    AppRig rig(R"({"min_age_hours": 24, "keep": ["*.keep"]})");
    const auto files = make_fixture(rig.sandbox);
    rig.sandbox.write_file("local/Google/Chrome/User Data/Default/Cache/data_1", std::string(10, 'c'));
    rig.platform.running = {platform::Browser::chrome};
    SovexApp& app = *rig.app;
    app.runs().run_scan_for_sections({Section::windows_core, Section::browser_data});
    QVERIFY(rig.wait_idle());
    const auto& scan = std::get<ScanReport>(*app.state().run.current_report().load());
    QCOMPARE(scan.total_files, 0u);  // every file was written a moment ago
    QCOMPARE(scan.min_age_hours, 24u);
    QCOMPARE(scan.browsers_left_out, std::vector<std::string> {"Chrome"});
    const QStringList lines = app.state().run.summary_text().get().split(QLatin1Char('\n'));
    QVERIFY(lines.contains(it("summary_age", {{"hours", 24}})));
    QVERIFY(lines.contains(it("summary_browser_open", {{"browser", "Chrome"}})));

    // Off again in the settings window's value: the next run counts them.
    app.state().settings.set_min_age_hours(0);
    app.runs().run_scan_for_sections({Section::windows_core});
    QVERIFY(rig.wait_idle());
    QCOMPARE(std::get<ScanReport>(*app.state().run.current_report().load()).total_files, std::uint64_t(files.size()));
    QVERIFY(!app.state().run.summary_text().get().contains(it("summary_age", {{"hours", 24}})));
}
void AppTests::restart_as_admin_data()
{
    using Outcome = sovex::test::FakePlatform::Outcome;
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("closes");
    QTest::newRow("started: this one closes") << true << false << int(Outcome::succeed) << true;
    QTest::newRow("declined: nothing changes") << true << false << int(Outcome::refuse) << false;
    QTest::newRow("cannot be asked: an error box") << true << false << int(Outcome::fail) << false;
    QTest::newRow("already administrator: not offered") << true << true << int(Outcome::succeed) << false;
    QTest::newRow("system cannot: not offered") << false << false << int(Outcome::succeed) << false;
}

void AppTests::restart_as_admin()
{
    QFETCH(bool, offered);
    QFETCH(bool, admin);
    QFETCH(int, outcome);
    using Outcome = sovex::test::FakePlatform::Outcome;
    QFETCH(bool, closes);
    AppRig rig;
    rig.platform.restart_offered = offered;
    rig.platform.admin = admin;
    rig.platform.restart = Outcome(outcome);
    SovexApp& app = *rig.app;
    app.window().show();
    const bool shown = offered && !admin;
    SOVEX_TRY_COMPARE(app.state().machine.admin_restart_offered().get(), shown);
    QPushButton* restart = nullptr;
    for (auto* button : app.window().findChildren<QPushButton*>()) {
        if (button->text() == it("restart_admin"))
            restart = button;
    }
    QVERIFY(restart);
    SOVEX_TRY_COMPARE(restart->isVisibleTo(&app.window()), shown);
    if (!shown)
        return;
    QTest::mouseClick(restart, Qt::LeftButton);
    QCOMPARE(rig.platform.restart_calls.load(), 1);
    QCOMPARE(app.window().isVisible(), !closes);
    QCOMPARE(rig.dialogs.errors.size(), Outcome(outcome) == Outcome::fail ? 1 : 0);
}

void AppTests::unusable_settings_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("reset_at_start");
    QTest::newRow("syntax error, kept to fix by hand") << R"({"min_age_hours": 24,})" << "it" << false;
    QTest::newRow("age as text, reset at start") << R"({"language": "de", "min_age_hours": "24"})" << "de" << true;
    QTest::newRow("relative keep entry, kept") << R"({"language": "fr", "keep": ["notes/a.txt"]})" << "fr" << false;
}

// A settings file that cannot be used: one question at start, in the
// interface language, names it and what is wrong. Until it is reset no run
// starts (each asks the same question) and nothing writes the file; a reset
// moves it aside whole and the defaults hold.
void AppTests::unusable_settings()
{
    QFETCH(QString, settings);
    QFETCH(QString, code);
    QFETCH(bool, reset_at_start);
    const std::string bytes = settings.toStdString();
    AppRig rig(bytes);
    const auto files = make_fixture(rig.sandbox);
    const std::filesystem::path path = rig.config_path();
    const std::filesystem::path aside = platform::path_from_utf8(platform::path_to_utf8(path) + ".broken");
    const std::optional<SettingsProblem> problem = read_settings(path).problem;
    QVERIFY(problem);
    const QString question = QString::fromStdString(i18n::translate(
        code.toStdString(), "settings_reset_question",
        {{"problem", settings_problem_text(*problem, code.toStdString())}, {"backup", platform::path_to_utf8(aside)}}));
    rig.dialogs.answers = {reset_at_start};
    SovexApp& app = *rig.app;
    QVERIFY(rig.dialogs.questions.isEmpty());  // asked once the event loop runs, over the window
    SOVEX_TRY_COMPARE(rig.dialogs.questions.size(), qsizetype(1));
    QCOMPARE(rig.dialogs.questions.front(), question);

    if (!reset_at_start) {
        app.runs().run_clean();
        app.runs().run_scan();
        app.runs().run_clean_for_sections({Section::windows_core});
        QCOMPARE(rig.dialogs.questions, QStringList({question, question, question, question}));
        QVERIFY(app.idle());
        QVERIFY(app.state().run.current_report().empty());
        // Changes hold for this session only, and the user is told so.
        app.state().settings.set_min_age_hours(72);
        app.state().settings.choose_language("en");
        app.apply_language();
        QCOMPARE(rig.dialogs.infos,
                 QStringList {QString::fromStdString(i18n::translate("en", "settings_session_only"))});
        QCOMPARE(sovex::test::read_file(path), bytes);
        QVERIFY(!std::filesystem::exists(aside));
        QCOMPARE(existing(files), int(files.size()));

        // Reset when a clean is refused: that clean still waits to be started again.
        rig.dialogs.answers = {true};
        app.runs().run_clean();
        QVERIFY(app.idle());
        QCOMPARE(existing(files), int(files.size()));
    }
    const std::string lang = app.state().language->code();
    QCOMPARE(rig.dialogs.infos.back(), QString::fromStdString(i18n::translate(
                                           lang, "settings_reset_done", {{"path", platform::path_to_utf8(aside)}})));
    QCOMPARE(sovex::test::read_file(aside), bytes);
    QVERIFY(!std::filesystem::exists(path));
    QCOMPARE(app.state().settings.min_age_hours().get(), 0);
    QVERIFY(app.state().settings.keep().get().empty());

    // The defaults hold: a clean runs, and a change is saved again.
    rig.dialogs.answers = {true, false};
    app.runs().run_clean();
    QVERIFY(rig.wait_idle());
    QCOMPARE(existing(files), 0);
    app.state().settings.set_min_age_hours(24);
    QCOMPARE(load_config(path).value("min_age_hours", 0), 24);
    QVERIFY(rig.dialogs.errors.isEmpty());
}

QTEST_MAIN(AppTests)
// Each reason a file stayed stands under the skipped count, only when it
// occurred; a failed step is no file and stands apart.
void AppTests::summary_gives_every_skip_reason()
{
    const auto t = [](std::string_view key, const NamedValues& values) {
        std::string line(key);
        for (const NamedValue& named : values) {
            const auto* number = std::get_if<std::int64_t>(&named.value);
            line += " " + named.name + "=" + (number ? std::to_string(*number) : std::get<std::string>(named.value));
        }
        return line;
    };
    CleanReport report;
    report.removed_files = 4;
    report.skipped_files = 6;
    report.in_use_files = 1;
    report.kept_recent_files = 2;
    report.gone_files = 3;
    report.failed_steps = 1;
    report.files_handled = 10;
    const QStringList lines = QString::fromStdString(clean_summary(report, t)).split(QLatin1Char('\n'));
    const qsizetype skipped = lines.indexOf(QStringLiteral("clean_summary_3 count=6"));
    QVERIFY(skipped >= 0);
    QCOMPARE(lines.mid(skipped + 1, 5),
             QStringList({QStringLiteral("  clean_summary_in_use count=1"),
                          QStringLiteral("  clean_summary_kept_recent count=2"),
                          QStringLiteral("  clean_summary_gone count=3"),
                          QStringLiteral("clean_summary_failed_steps count=1"),
                          QStringLiteral("clean_summary_4 size=0.0 B")}));
}

// A free space the system cannot give at the end of a clean leaves the clean
// whole: its report stored, its summary saying the figure is unknown.
void AppTests::free_space_unknown_keeps_the_clean()
{
    AppRig rig;
    const auto files = make_fixture(rig.sandbox);
    SovexApp& app = *rig.app;
    rig.platform.disk_fails = true;
    rig.dialogs.answers = {true, false};
    app.runs().run_clean_for_sections({Section::windows_core});
    QVERIFY(rig.wait_idle());
    QCOMPARE(existing(files), 0);
    const auto report = app.state().run.current_report().load();
    QVERIFY(report && std::holds_alternative<CleanReport>(*report));
    QVERIFY(!std::get<CleanReport>(*report).free_space);
    QCOMPARE(std::get<CleanReport>(*report).removed_files, std::uint64_t(files.size()));
    const QStringList lines = app.state().run.summary_text().get().split(QLatin1Char('\n'));
    QVERIFY(lines.contains(it("clean_summary_free_unknown")));
    QCOMPARE(app.state().run.status_text().get(), it("cleanup_done"));
}

#include "app_tests.moc"

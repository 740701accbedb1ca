// Writes pictures of every window, in Italian, German and French, for a
// person to look at: scripts/screenshots.sh runs it on the fakes inside a
// sandbox. Nothing here is a test; the checks only say what could not be saved.
#include "cookie_databases.hpp"
#include "fakes.hpp"

#include "i18n/texts.hpp"
#include "schedule/history.hpp"
#include "ui/app/sovex_app.hpp"
#include "ui/report/report_export.hpp"
#include "ui/review/left_files_window.hpp"
#include "ui/review/review_window.hpp"
#include "ui/run/run_summary.hpp"
#include "ui/windows/dialogs.hpp"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QTest>
#include <QTreeView>

#include <cstdio>
#include <string>

using namespace sovex;
using namespace sovex::ui;
using sovex::test::AppRig;

namespace {

class Shooter {
public:
    explicit Shooter(QString folder) : folder_(std::move(folder)) { QDir().mkpath(folder_); }
    const QString& folder() const { return folder_; }
    // Pictures taken off the screen, with the title bar the system draws.
    void take_frames() { frames_ = true; }

    void shoot(QWidget* window, const QString& name)
    {
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            failed_ << name;
        // Bound labels and layouts settle within a few frames.
        QTest::qWait(80);
        const QString path = folder_ + QLatin1Char('/') + name + QStringLiteral(".png");
        if (picture(window).save(path))
            saved_ << path;
        else
            failed_ << path;
    }
    int report() const
    {
        std::printf("%s\n", qPrintable(saved_.join(QLatin1Char('\n'))));
        for (const QString& failure : failed_)
            std::fprintf(stderr, "not saved: %s\n", qPrintable(failure));
        return failed_.isEmpty() ? 0 : 1;
    }

private:
    QPixmap picture(QWidget* window) const
    {
        if (!frames_)
            return window->grab();
        window->raise();
        window->activateWindow();
        QTest::qWait(150);
        const QRect frame = window->frameGeometry();
        return window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    }

    QString folder_;
    bool frames_ = false;
    QStringList saved_;
    QStringList failed_;
};

const std::pair<const char*, SecondaryKind> WINDOWS[] = {
    {"custom", SecondaryKind::custom_clean}, {"cleanup", SecondaryKind::cleanup},
    {"optimization", SecondaryKind::optimization}, {"tools", SecondaryKind::tools},
    {"settings", SecondaryKind::settings},
};

void main_window_and_scan(Shooter& shooter)
{
    AppRig rig;
    for (int i = 0; i < 5; ++i) {
        rig.sandbox.write_file("tmp/a/file" + std::to_string(i) + ".tmp", std::string(100, 'x'));
        rig.sandbox.write_file("local/Temp/cache" + std::to_string(i) + ".bin", std::string(50, 'y'));
    }
    SovexApp& app = *rig.app;
    shooter.shoot(&app.window(), QStringLiteral("main_window_before_scan"));
    app.runs().run_scan();
    rig.wait_idle();
    QTest::qWait(250);
    shooter.shoot(&app.window(), QStringLiteral("main_window_after_scan"));
    // The scan's report as a PDF; the script renders its first page.
    rig.dialogs.save_path = shooter.folder() + QStringLiteral("/report-scan.pdf");
    app.exporter().export_pdf();
    // The settings window with an age, a keep list, a schedule and two runs
    // in the history; the main window then tells the last automatic one.
    HistoryEntry run;
    run.started = "2026-12-14T12:00:03+01:00";
    run.ended = "2026-12-14T12:00:41+01:00";
    run.trigger = RunTrigger::schedule;
    run.sections = {"windows_core", "third_party"};
    run.removed_files = 1834;
    run.skipped_files = 3;
    run.freed_bytes = 734003200;
    append_history(app.auto_cleaning().history(), run);
    run.started = "2026-12-15T09:31:10+01:00";
    run.trigger = RunTrigger::manual;
    run.removed_files = 210;
    run.skipped_files = 0;
    run.freed_bytes = 48234496;
    append_history(app.auto_cleaning().history(), run);
    rig.scheduler.next = std::time_t(1'797'850'800);
    app.auto_cleaning().apply({Schedule::weekly, 10, {Section::windows_core, Section::third_party}});
    shooter.shoot(&app.window(), QStringLiteral("main_window_last_auto_clean"));
    app.state().settings.set_min_age_hours(24);
    app.state().settings.set_keep({platform::path_to_utf8(rig.sandbox.path("home/Documenti")), "*.docx", "~$*"});
    for (const auto& [name, kind] : WINDOWS) {
        app.windows().open(kind);
        shooter.shoot(app.windows().window(kind), QString::fromLatin1(name) + QStringLiteral("_it"));
    }
    // The focus ring of a check box and of a ghost button, as Tab shows them.
    QWidget* custom = app.windows().window(SecondaryKind::custom_clean);
    custom->activateWindow();
    QTest::keyClick(custom, Qt::Key_Tab);
    shooter.shoot(custom, QStringLiteral("focus_check_box"));
}

void in_language(Shooter& shooter, const char* code, int option)
{
    AppRig rig;
    SovexApp& app = *rig.app;
    app.window().show();
    app.state().settings.choose_language(std::string(i18n::LANGUAGE_OPTIONS[option].code));
    app.apply_language();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QString suffix = QLatin1Char('_') + QLatin1StringView(code);
    shooter.shoot(&app.window(), QStringLiteral("main") + suffix);
    for (const auto& [name, kind] : WINDOWS) {
        app.windows().open(kind);
        shooter.shoot(app.windows().window(kind), QString::fromLatin1(name) + suffix);
    }
}

// Qt's own question box before a full clean, as the user sees it, named `name`.
void shoot_clean_question(Shooter& shooter, SovexApp& app, const QString& name)
{
    const auto t = [&app](std::string_view key, const NamedValues& values) { return app.state().t(key, values); };
    QTimer grab;
    QObject::connect(&grab, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            grab.stop();
            shooter.shoot(box, name);
            box->reject();
        }
    });
    grab.start(20);
    QtDialogs().question(&app.window(), QString::fromStdString(ui::clean_question(ALL_SECTIONS, t)));
}

void clean_question(Shooter& shooter, const char* code, int option)
{
    AppRig rig;
    SovexApp& app = *rig.app;
    app.state().settings.choose_language(std::string(i18n::LANGUAGE_OPTIONS[option].code));
    app.apply_language();
    shoot_clean_question(shooter, app, QStringLiteral("clean_question_") + QLatin1StringView(code));
}

void set_language(SovexApp& app, int option)
{
    app.state().settings.choose_language(std::string(i18n::LANGUAGE_OPTIONS[option].code));
    app.apply_language();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The main window after a scan in every language, at its first size and at
// its minimum size; `suffix` names the scale the program runs at.
void after_scan_everywhere(Shooter& shooter, const QString& suffix)
{
    for (int option = 0; option < int(i18n::LANGUAGE_OPTIONS.size()); ++option) {
        AppRig rig;
        for (int i = 0; i < 40; ++i)
            rig.sandbox.write_file("tmp/t" + std::to_string(i % 7) + "/file" + std::to_string(i) + ".tmp",
                                   std::string(100 * (i + 1), 'x'));
        SovexApp& app = *rig.app;
        set_language(app, option);
        app.window().show();
        app.runs().run_scan();
        rig.wait_idle();
        const QString name = QStringLiteral("after_scan_") + QLatin1StringView(i18n::LANGUAGE_OPTIONS[option].code);
        shooter.shoot(&app.window(), name + suffix);
        app.window().resize(app.window().minimumSize());
        shooter.shoot(&app.window(), name + QStringLiteral("_minimum") + suffix);
    }
}

// Qt's own save dialog as the export opens it, in German.
void save_dialog(Shooter& shooter)
{
    AppRig rig;
    SovexApp& app = *rig.app;
    set_language(app, 3);
    app.window().show();
    QTimer grab;
    QObject::connect(&grab, &QTimer::timeout, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            grab.stop();
            shooter.shoot(dialog, QStringLiteral("save_dialog_de"));
            dialog->close();
        }
    });
    grab.start(50);
    QtDialogs().save_file_path(&app.window(), app.state().text("export_txt"),
                               save_filter(app.state().text("report_filter_txt"), QStringLiteral(".txt")),
                               QStringLiteral("txt"), proposed_report_path(QDateTime::currentDateTime(), QStringLiteral(".txt")));
}

// A settings file that cannot be used: the question at start, in Qt's own box.
void settings_problem(Shooter& shooter, const char* code)
{
    AppRig rig(std::string(R"({"language": ")") + code + R"(", "min_age_hours": "24"})");
    rig.make_app(nullptr);
    rig.app->window().show();
    bool shot = false;
    QTimer grab;
    QObject::connect(&grab, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            grab.stop();
            shooter.shoot(box, QStringLiteral("settings_problem_") + QLatin1StringView(code));
            box->reject();
            shot = true;
        }
    });
    grab.start(20);
    // A picture, not a test: without the box the picture is simply missing.
    static_cast<void>(QTest::qWaitFor([&shot] { return shot; }, 10000));
}

// A clean stopped at once: what the strip and the summary say afterwards.
void stopped_clean(Shooter& shooter)
{
    AppRig rig;
    for (int i = 0; i < 400; ++i)
        rig.sandbox.write_file("tmp/a/file" + std::to_string(i) + ".tmp", std::string(100, 'x'));
    rig.dialogs.answers = {true};
    SovexApp& app = *rig.app;
    app.window().show();
    app.runs().run_clean();
    app.runs().stop_run();
    rig.wait_idle();
    shooter.shoot(&app.window(), QStringLiteral("main_window_stopped_clean"));
}

// After a scan of a few folders: the report card's chart, and the review
// window with its first section and target open.
void review_and_chart(Shooter& shooter, const char* code)
{
    AppRig rig(std::string(R"({"language": ")") + code + "\"}");
    for (int i = 0; i < 6; ++i) {
        rig.sandbox.write_file("tmp/a/file" + std::to_string(i) + ".tmp", std::string(100 * (i + 1), 'x'));
        rig.sandbox.write_file("tmp/a/deep/er/log" + std::to_string(i) + ".log", std::string(40 * i, 'l'));
        rig.sandbox.write_file("local/Temp/cache" + std::to_string(i) + ".bin", std::string(50, 'y'));
        rig.sandbox.write_file("local/Google/Chrome/User Data/Default/Cache/data_" + std::to_string(i),
                               std::string(700, 'c'));
    }
    SovexApp& app = *rig.app;
    const QString suffix = QLatin1Char('_') + QLatin1StringView(code);
    app.runs().run_scan();
    rig.wait_idle();
    QTest::qWait(250);
    // The report card sits below the fold at the first size: bring its chart in.
    app.window().show();
    QTest::qWait(100);
    if (auto* chart = app.window().findChild<QWidget*>(QStringLiteral("scan_overview")))
        app.window().body_scroll()->ensureWidgetVisible(chart, 0, 20);
    shooter.shoot(&app.window(), QStringLiteral("summary_chart") + suffix);
    app.windows().open(SecondaryKind::review);
    auto* review = qobject_cast<ReviewWindow*>(app.windows().window(SecondaryKind::review));
    if (review && review->tree()) {
        QTreeView* tree = review->tree();
        const QModelIndex section = tree->model()->index(0, 0);
        tree->expand(section);
        tree->expand(tree->model()->index(0, 0, section));
    }
    shooter.shoot(app.windows().window(SecondaryKind::review), QStringLiteral("review") + suffix);
}

// With a keep list: the review lists a cookie database's sites, one unticked.
void review_cookie_sites(Shooter& shooter)
{
    AppRig rig(R"({"language": "en", "cookie_keep": ["bank.example"]})");
    sovex::test::make_chromium_cookies(rig.sandbox.path("local/Google/Chrome/User Data/Default/Cookies"),
                                       {".bank.example", "news.example", ".news.example", ".ads.example",
                                        "ads.example", "x.ads.example", "shop.example", ".video.example"});
    rig.sandbox.write_file("local/Google/Chrome/User Data/Default/Cache/data_0", std::string(700, 'c'));
    SovexApp& app = *rig.app;
    app.runs().run_scan_for_sections({Section::browser_data});
    rig.wait_idle();
    app.windows().open(SecondaryKind::review);
    auto* review = qobject_cast<ReviewWindow*>(app.windows().window(SecondaryKind::review));
    if (!review || !review->tree())
        return;
    QTreeView* tree = review->tree();
    QAbstractItemModel* model = tree->model();
    const QModelIndex section = model->index(0, 0);
    tree->expand(section);
    for (int row = 0; row < model->rowCount(section); ++row) {
        const QModelIndex target = model->index(row, 0, section);
        if (!target.data().toString().endsWith(QStringLiteral("Cookies")))
            continue;
        tree->expand(target);
        model->setData(model->index(1, 0, target), Qt::Unchecked, Qt::CheckStateRole);
    }
    shooter.shoot(review, QStringLiteral("review_cookies_en"));
}

// A clean that left files: the summary's button to their list, the list
// itself and the report as a PDF (the script renders its first page).
void files_left(Shooter& shooter)
{
    AppRig rig;
    SovexApp& app = *rig.app;
    CleanReport clean;
    clean.removed_files = 120;
    clean.freed_bytes = 48'500'000;
    clean.breakdown = {{"Chrome Cache", 40'000'000}, {"File temporanei utente", 8'500'000}};
    clean.sections = {"Pulizia browser", "Pulizia Windows"};
    const std::pair<LeftReason, std::uint64_t CleanReport::*> reasons[] = {
        {LeftReason::in_use, &CleanReport::in_use_files},
        {LeftReason::changed, &CleanReport::changed_files},
        {LeftReason::kept_recent, &CleanReport::kept_recent_files},
        {LeftReason::unreadable, &CleanReport::unreadable_files},
        {LeftReason::other_run, &CleanReport::other_run_files},
        {LeftReason::failed, &CleanReport::failed_files}};
    for (int i = 0; i < 12; ++i) {
        const auto& [reason, count] = reasons[std::size_t(i) % std::size(reasons)];
        ++(clean.*count);
        ++clean.skipped_files;
        clean.left_files.push_back(
            {"/home/utente/.cache/google-chrome/Default/Cache/Cache_Data/f_00" + std::to_string(1000 + i), reason});
    }
    clean.left_files_unlisted = 3;
    clean.files_handled = clean.removed_files + clean.skipped_files;
    app.runs().show_report(Report(clean), QStringLiteral("Pulizia completata: 120 file rimossi, 12 lasciati."));
    app.window().show();
    QTest::qWait(100);
    if (auto* button = app.window().findChild<QWidget*>(QStringLiteral("left_files_button")))
        app.window().body_scroll()->ensureWidgetVisible(button, 0, 20);
    shooter.shoot(&app.window(), QStringLiteral("main_window_files_left"));
    auto* list = new LeftFilesWindow(&app.window(), app.state());
    list->setAttribute(Qt::WA_DeleteOnClose);
    shooter.shoot(list, QStringLiteral("files_left_it"));
    rig.dialogs.save_path = shooter.folder() + QStringLiteral("/report-clean.pdf");
    app.exporter().export_pdf();
    list->close();
}

// The Windows program as a Windows user sees it, for the pictures taken under
// Wine: before and after a scan, the question, the review and the settings.
void windows_pictures(Shooter& shooter, const char* code)
{
    AppRig rig(std::string(R"({"language": ")") + code + "\"}");
    for (int i = 0; i < 6; ++i) {
        rig.sandbox.write_file("tmp/a/file" + std::to_string(i) + ".tmp", std::string(100 * (i + 1), 'x'));
        rig.sandbox.write_file("local/Temp/cache" + std::to_string(i) + ".bin", std::string(50, 'y'));
        rig.sandbox.write_file("local/Google/Chrome/User Data/Default/Cache/data_" + std::to_string(i),
                               std::string(700, 'c'));
    }
    SovexApp& app = *rig.app;
    // As on Windows without administrator rights: the restart is offered.
    rig.platform.restart_offered = true;
    static_cast<void>(QTest::qWaitFor([&app] { return app.state().machine.admin_restart_offered().get(); }));
    const QString suffix = QLatin1Char('_') + QLatin1StringView(code);
    shooter.shoot(&app.window(), QStringLiteral("win_main_before_scan") + suffix);
    app.runs().run_scan();
    rig.wait_idle();
    QTest::qWait(250);
    shooter.shoot(&app.window(), QStringLiteral("win_main_after_scan") + suffix);
    app.windows().open(SecondaryKind::review);
    shooter.shoot(app.windows().window(SecondaryKind::review), QStringLiteral("win_review") + suffix);
    app.windows().open(SecondaryKind::settings);
    shooter.shoot(app.windows().window(SecondaryKind::settings), QStringLiteral("win_settings") + suffix);
    shoot_clean_question(shooter, app, QStringLiteral("win_clean_question") + suffix);
}


// Where Windows' own tools cannot start: their buttons shown disabled, beside
// the Stop and scan-details buttons that are disabled before any run.
void windows_tools_elsewhere(Shooter& shooter)
{
    AppRig rig(R"({"language": "de"})");
    rig.platform.catalogue = platform::CatalogueKind::linux_desktop;
    rig.destroy_app();
    rig.make_app(&rig.dialogs);
    SovexApp& app = *rig.app;
    shooter.shoot(&app.window(), QStringLiteral("main_elsewhere_de"));
    app.windows().open(SecondaryKind::tools);
    shooter.shoot(app.windows().window(SecondaryKind::tools), QStringLiteral("tools_elsewhere_de"));
}

}  // namespace

// With --windows the pictures of the Windows program (run under Wine with the
// windows platform plugin), taken off the screen with their title bars.
// With --scaled only the pictures that show the fit at the scale the
// program runs at (QT_SCALE_FACTOR), named with "_scaled".
int main(int argc, char* argv[])
{
    QApplication qt_app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    Shooter shooter(arguments.size() > 1 ? arguments[1] : QStringLiteral("screenshots"));
    if (arguments.contains(QStringLiteral("--windows"))) {
        shooter.take_frames();
        windows_pictures(shooter, "it");
        windows_pictures(shooter, "de");
        return shooter.report();
    }
    if (arguments.contains(QStringLiteral("--scaled"))) {
        after_scan_everywhere(shooter, QStringLiteral("_scaled"));
        return shooter.report();
    }
    main_window_and_scan(shooter);
    in_language(shooter, "de", 3);
    in_language(shooter, "fr", 4);
    clean_question(shooter, "it", 0);
    clean_question(shooter, "de", 3);
    stopped_clean(shooter);
    settings_problem(shooter, "it");
    settings_problem(shooter, "de");
    after_scan_everywhere(shooter, QString());
    save_dialog(shooter);
    review_and_chart(shooter, "it");
    files_left(shooter);
    review_and_chart(shooter, "de");
    review_cookie_sites(shooter);
    windows_tools_elsewhere(shooter);
    return shooter.report();
}

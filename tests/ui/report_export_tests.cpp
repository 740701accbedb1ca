// The report export on fakes and a sandbox: the report's lines, the exact
// bytes of the text file, the PDF's pages and baselines as poppler-utils read
// them back, failed writes, the refusals, and both exports from the menu and
// the buttons during a run.
#include "fakes.hpp"
#include "wait.hpp"

#include "engine/report.hpp"
#include "engine/report_text.hpp"
#include "i18n/texts.hpp"
#include "support/format_bytes.hpp"
#include "ui/app/sovex_app.hpp"
#include "ui/report/pdf_report.hpp"
#include "ui/report/report_export.hpp"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <deque>
#include <filesystem>

#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#endif

using namespace sovex;
using namespace sovex::ui;
using sovex::test::AppRig;

namespace {

// A table column: Report itself has no equality for QVariant to find.
struct ReportRow {
    // Left at its default this holds std::monostate, which stands for no run yet; the tests ask
    // for exactly that before they call show_report.
    Report report;
};

}  // namespace

// The macro specialises a template of Qt's and so has to stand at global scope, which is why the
// unnamed namespace closes before it and opens again after it.
Q_DECLARE_METATYPE(ReportRow)

namespace {

// Looks the expected text up by key in the same translations the app uses, so a test checks which
// text appears, in which language and with which values. Rewording a translation does not break
// the tests that go through here; texts spelled out in a row, such as the bytes in txt_bytes_data,
// do have to follow.
QString text_in(std::string_view lang, std::string_view key, const NamedValues& values = {})
{
    return QString::fromStdString(i18n::translate(lang, key, values));
}

QStringList qlines(const std::vector<std::string>& lines)
{
    QStringList out;
    for (const std::string& line : lines)
        out << QString::fromStdString(line);
    return out;
}

// Replaces the whole history instead of adding to it, so the log part of a report holds exactly
// these lines. Call it after show_report and before the export or report_lines.
void set_history(SovexApp& app, const QStringList& lines)
{
    std::deque<std::string> history;
    for (const QString& line : lines)
        history.push_back(line.toStdString());
    app.log().restore_history(std::move(history));
}

// Header, key lines and the log, for rows whose point is the key lines.
QStringList framed(std::string_view lang, const QStringList& keys, const QStringList& history = {})
{
    // Three lines stand before the keys and two before the history, the blank ones included. The
    // heading of the log is there even when the history is empty.
    return QStringList {"Sovex", text_in(lang, "created_by", {{"vendor", "Quendal"}}), ""} + keys
        + QStringList {"", text_in(lang, "activity_log")} + history;
}

// A file of the sandbox's export folder, which this makes.
QString file_in(const test::Sandbox& sandbox, const char* name)
{
    // An empty name gives the folder itself with a slash at its end, which refusals uses to list
    // what an export left there.
    const std::filesystem::path folder = sandbox.root() / "out";
    std::filesystem::create_directories(folder);
    return QString::fromStdString((folder / name).string());
}

QByteArray read_all(const QString& path)
{
    // Opened without the Text flag, so CR LF comes back as the two bytes that are in the file. A
    // file that cannot be opened reads as empty, and the comparison with the expected bytes then
    // fails.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Standard output of a poppler tool, or a skip when it is not installed.
bool run_tool(const QString& tool, const QStringList& arguments, QByteArray& output)
{
    // False means one thing only, that the tool is not installed, and leads to a skip. A tool that
    // is there but fails must not pass for a skip, so that case ends the whole program below.
    if (QStandardPaths::findExecutable(tool).isEmpty())
        return false;
    QProcess process;
    process.start(tool, arguments);
    // Covers a tool that runs for more than 30 seconds as well as one that ends with an error
    // code; its standard error goes into the message.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(tool), process.readAllStandardError().constData());
    output = process.readAllStandardOutput();
    return true;
}

// A macro and not a function, because QSKIP returns from the function it is written in and has to
// leave the test itself. Checks placed before it still count when the tool is missing. A braced
// list with a comma in it needs parentheses around it, or the preprocessor takes it for two
// arguments.
#define RUN_TOOL(tool, arguments, output)                                                                   \
    if (!run_tool(QStringLiteral(tool), arguments, output))                                                 \
        QSKIP(tool " is missing (poppler-utils, installed by scripts/setup-deps.sh)");

// One text line of a PDF page as pdftotext places it, top-down, in points.
struct PlacedLine {
    double x_min = 0;
    double y_min = 0;
    double y_max = 0;
    QString text;
    // Stands last so that pdf_pages can build an expected line from four values, as in {40, 0, 0,
    // text}, and leave this one at 0.
    double x_max = 0;
};

QString unescape_xml(QString text)
{
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    // Has to come last. The text "&lt;" is written as "&amp;lt;" in XML; replacing the ampersand
    // first would turn it into "&lt;" and the next step into "<".
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

// The lines of each page, from `pdftotext -bbox-layout`, top line first.
QList<QList<PlacedLine>> placed_lines(const QByteArray& bbox)
{
    // The fifth group takes the words inside the line, which may stand on several rows of the
    // output, hence the option that lets the dot match line breaks. The lazy star stops at the
    // first closing tag, so two lines never merge into one match.
    static const QRegularExpression line_pattern(
        QStringLiteral(R"re(<line xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</line>)re"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression word_pattern(QStringLiteral(R"re(<word [^>]*>(.*?)</word>)re"));
    QList<QList<PlacedLine>> pages;
    const QStringList chunks = QString::fromUtf8(bbox).split(QStringLiteral("<page "));
    // Chunk 0 is what precedes the first page tag, so the pages start at 1. A page without text
    // still adds an empty list, which keeps the index in the result equal to the page's place in
    // the PDF.
    for (qsizetype i = 1; i < chunks.size(); ++i) {
        QList<PlacedLine> lines;
        for (const auto& match : line_pattern.globalMatch(chunks[i])) {
            QStringList words;
            for (const auto& word : word_pattern.globalMatch(match.captured(5)))
                words << unescape_xml(word.captured(1));
            // The tool writes xMax before yMax, while the struct has y_max third and x_max at its
            // end, so groups 4 and 3 change places here.
            lines.push_back({match.captured(1).toDouble(), match.captured(2).toDouble(), match.captured(4).toDouble(),
                             words.join(QLatin1Char(' ')), match.captured(3).toDouble()});
        }
        // pdftotext groups lines into blocks, and their order need not run down the page. Sorting
        // by the top edge lets pdf_pages compare the k-th line found with the k-th line expected.
        std::sort(lines.begin(), lines.end(), [](const PlacedLine& a, const PlacedLine& b) { return a.y_min < b.y_min; });
        pages.push_back(lines);
    }
    return pages;
}

// Looks only in the first menu of the bar and compares the whole label, so it finds nothing once
// the menus are reordered or the label gains a mnemonic. The caller gets null in that case.
QAction* file_menu_entry(SovexApp& app, const QString& label)
{
    for (QAction* action : app.window().menuBar()->actions().constFirst()->menu()->actions())
        if (action->text() == label)
            return action;
    return nullptr;
}

QPushButton* button_labelled(SovexApp& app, const QString& label)
{
    for (QPushButton* button : app.window().findChildren<QPushButton*>())
        if (button->text() == label)
            return button;
    return nullptr;
}

}  // namespace

// Qt Test calls a slot ending in _data first and then runs its partner once for each row, with
// QFETCH picking the values by column name. A test that needs the app builds its own AppRig, so
// report, history and dialog answers start afresh in each row.
class ReportExportTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void report_lines_data();
    void report_lines();
    void txt_bytes_data();
    void txt_bytes();
    void pdf_line_wrap_data();
    void pdf_line_wrap();
    void pdf_keeps_long_lines_whole();
    void pdf_pages_data();
    void pdf_pages();
    void proposed_folder_and_name();
    void failed_write_keeps_file_data();
    void failed_write_keeps_file();
    void refusals_data();
    void refusals();
    void menu_and_buttons_during_a_run();
    void real_dialogs();
};

void ReportExportTests::report_lines_data()
{
    QTest::addColumn<ReportRow>("report");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QStringList>("expected");

    const QStringList history {"[10:00:00] Avvio", "[10:00:01] Fine"};
    // The history has two lines here, yet the only line expected is the one saying there is no
    // report: without a run neither the header nor the log is written.
    QTest::newRow("no run: one line, history left out")
        << ReportRow {} << "it" << history << QStringList {text_in("it", "no_report")};

    // The row gives the values up to the free space, and the keys after it show the defaults: 0
    // for the counts and [] for the browsers. A breakdown entry takes an indented line of its own,
    // and the two add up to the freed bytes, 600 + 300 = 900.
    QTest::newRow("clean, every line")
        << ReportRow {CleanReport {2, 1, 900, {{"Chrome Cache", 600}, {"File recenti", 300}},
                                   {"Pulizia Windows", "Pulizia browser"}, false, 750}}
        << "it" << history
        << QStringList {"Sovex",
                        text_in("it", "created_by", {{"vendor", "Quendal"}}),
                        "",
                        "mode: clean",
                        "removed_files: 2",
                        "skipped_files: 1",
                        "freed_bytes: 900",
                        "breakdown:",
                        "  - Chrome Cache: 600",
                        "  - File recenti: 300",
                        "sections: ['Pulizia Windows', 'Pulizia browser']",
                        "admin: False",
                        "free_space: 750",
                        "min_age_hours: 0", "browsers_left_out: []",
                        "in_use_files: 0",
                        "changed_files: 0",
                        "kept_recent_files: 0",
                        "unreadable_files: 0",
                        "gone_files: 0",
                        "other_run_files: 0",
                        "failed_files: 0",
                        "failed_steps: 0",
                        "files_handled: 0",
                        "left_files_listed: 0",
                        "left_files_unlisted: 0",
                        "removed_cookies: 0",
                        "removed_cookie_sites: 0",
                        "kept_cookies: 0",
                        "kept_cookie_sites: 0",
                        "",
                        text_in("it", "activity_log"),
                        "[10:00:00] Avvio",
                        "[10:00:01] Fine"};

    // A clean with an empty breakdown keeps the bare heading "breakdown:" with nothing under it,
    // while a scan writes its breakdown on one line, as "[]" when empty. The booleans are spelled
    // True and False with a capital.
    QTest::newRow("clean that removed nothing, English header")
        << ReportRow {CleanReport {0, 3, 0, {}, {"Cestino"}, true, 42}} << "en" << QStringList {}
        << framed("en", {"mode: clean", "removed_files: 0", "skipped_files: 3", "freed_bytes: 0", "breakdown:",
                         "sections: ['Cestino']", "admin: True", "free_space: 42", "min_age_hours: 0", "browsers_left_out: []",
                         "in_use_files: 0", "changed_files: 0", "kept_recent_files: 0", "unreadable_files: 0",
                         "gone_files: 0", "other_run_files: 0", "failed_files: 0", "failed_steps: 0", "files_handled: 0",
                         "left_files_listed: 0", "left_files_unlisted: 0", "removed_cookies: 0", "removed_cookie_sites: 0", "kept_cookies: 0", "kept_cookie_sites: 0"});

    QTest::newRow("scan of sections without file targets")
        << ReportRow {ScanReport {0, 0, {}, {"Cestino", "Cache DNS", "Appunti"}, false, 750}} << "de" << history
        << framed("de",
                  {"mode: scan", "total_size: 0", "total_files: 0", "breakdown: []",
                   "sections: ['Cestino', 'Cache DNS', 'Appunti']", "admin: False", "free_space: 750",
                   "min_age_hours: 0", "browsers_left_out: []", "cookies_to_remove: 0", "cookie_sites_to_remove: 0"},
                  history);

    // Labels of a scan are quoted. Single quotes are the rule; a label with only a single quote in
    // it gets double quotes, and one with both kinds keeps single quotes and escapes the inner
    // one. A backslash is doubled. The two Chrome Cache entries stay apart and in order, since a
    // scan's breakdown is a list and not a map.
    QTest::newRow("scan: quotes, backslashes, a repeated label")
        << ReportRow {ScanReport {656,
                                  7,
                                  {{"Chrome Cache", 3, 600},
                                   {"Chrome Cache", 1, 50},
                                   {"it's", 1, 1},
                                   {"say \"hi\"", 1, 2},
                                   {"both ' and \"", 1, 3},
                                   {"C:\\Temp", 1, 0}},
                                  {"Pulizia browser"},
                                  false,
                                  750}}
        << "it" << QStringList {}
        << framed("it", {"mode: scan", "total_size: 656", "total_files: 7",
                         R"(breakdown: [('Chrome Cache', 3, 600), ('Chrome Cache', 1, 50), ("it's", 1, 1), )"
                         R"(('say "hi"', 1, 2), ('both \' and "', 1, 3), ('C:\\Temp', 1, 0)])",
                         "sections: ['Pulizia browser']", "admin: False", "free_space: 750",
                         "min_age_hours: 0", "browsers_left_out: []", "cookies_to_remove: 0", "cookie_sites_to_remove: 0"});

    // The same awkward characters as in the scan above, but here the label is written as it is,
    // with no quotes around it and no escapes. The empty list of sections still prints as [].
    QTest::newRow("clean: map labels stand unquoted")
        << ReportRow {CleanReport {2, 0, 650, {{"Chrome Cache", 650}, {R"(it's "x" C:\Temp)", 0}}, {}, false, 1}}
        << "fr" << QStringList {}
        << framed("fr", {"mode: clean", "removed_files: 2", "skipped_files: 0", "freed_bytes: 650", "breakdown:",
                         "  - Chrome Cache: 650", R"(  - it's "x" C:\Temp: 0)", "sections: []", "admin: False",
                         "free_space: 1", "min_age_hours: 0", "browsers_left_out: []", "in_use_files: 0",
                         "changed_files: 0", "kept_recent_files: 0", "unreadable_files: 0", "gone_files: 0",
                         "other_run_files: 0", "failed_files: 0", "failed_steps: 0", "files_handled: 0",
                         "left_files_listed: 0", "left_files_unlisted: 0", "removed_cookies: 0", "removed_cookie_sites: 0", "kept_cookies: 0", "kept_cookie_sites: 0"});
}

void ReportExportTests::report_lines()
{
    QFETCH(ReportRow, report);
    QFETCH(QString, lang);
    QFETCH(QStringList, history);
    AppRig rig;
    SovexApp& app = *rig.app;
    app.state().language->set(lang.toStdString());
    // With no report in the row the app is left as it started, since that state is what the row is
    // about.
    if (!std::holds_alternative<std::monostate>(report.report))
        app.runs().show_report(report.report, {});
    set_history(app, history);

    // QTEST compares with the column of that name in the current row, so the expected lines need
    // no QFETCH.
    QTEST(qlines(app.exporter().report_lines()), "expected");
}

void ReportExportTests::txt_bytes_data()
{
    QTest::addColumn<ReportRow>("report");
    QTest::addColumn<QByteArray>("existing");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("no run: one line, no line break")
        << ReportRow {} << QByteArray() << QByteArray(i18n::translate("it", "no_report").c_str());

    // A longer file is replaced whole; a line feed inside a line becomes CR LF;
    // the line logged while the dialog was open is in.
    QTest::newRow("clean over a longer file")
        << ReportRow {CleanReport {1, 0, 600, {{"Chrome Cache", 600}}, {"Pulizia browser"}, false, 750}}
        << QByteArray(4096, 'z')
        << QByteArray("Sovex\r\nCreato da Quendal\r\n\r\n"
                      "mode: clean\r\nremoved_files: 1\r\nskipped_files: 0\r\nfreed_bytes: 600\r\n"
                      "breakdown:\r\n  - Chrome Cache: 600\r\nsections: ['Pulizia browser']\r\n"
                      "admin: False\r\nfree_space: 750\r\nmin_age_hours: 0\r\nbrowsers_left_out: []\r\nin_use_files: 0\r\nchanged_files: 0\r\n"
                      "kept_recent_files: 0\r\nunreadable_files: 0\r\ngone_files: 0\r\nother_run_files: 0\r\n"
                      "failed_files: 0\r\nfailed_steps: 0\r\nfiles_handled: 0\r\n"
                      "left_files_listed: 0\r\nleft_files_unlisted: 0\r\nremoved_cookies: 0\r\nremoved_cookie_sites: 0\r\n"
                      "kept_cookies: 0\r\nkept_cookie_sites: 0\r\n\r\nLog attivita:\r\n"
                      "[10:00:00] uno\r\ndue\r\n[10:00:01] citt\xc3\xa0 \xf0\x9f\x98\x80\r\n[10:00:02] "
                      + QByteArray(140, 'w') + "\r\n[10:00:03] during the dialog");
}

// The order matters: report and history first, then the export, whose fake dialog adds one more
// log line before it returns the path. That line is expected in the file, so the exporter has to
// gather its lines after the dialog has closed and not before.
void ReportExportTests::txt_bytes()
{
    QFETCH(ReportRow, report);
    QFETCH(QByteArray, existing);
    AppRig rig;
    SovexApp& app = *rig.app;
    if (!std::holds_alternative<std::monostate>(report.report))
        app.runs().show_report(report.report, {});
    // The first entry has a line feed inside, the second a letter of two bytes and an emoji of
    // four in UTF-8, the third is long: the text file neither wraps nor cuts it.
    set_history(app, {"[10:00:00] uno\ndue", QString::fromUtf8("[10:00:01] citt\xc3\xa0 \xf0\x9f\x98\x80"),
                      "[10:00:02] " + QString(140, QLatin1Char('w'))});
    const QString path = file_in(rig.sandbox, "report.txt");
    if (!existing.isEmpty())
        rig.sandbox.write_file("out/report.txt", existing.toStdString());
    rig.dialogs.save_path = path;
    // Takes a copy of the history, adds to it and puts the whole back. This goes past the log
    // queue, so the line has a fixed time stamp and the bytes can be compared exactly.
    rig.dialogs.while_saving = [&app] {
        std::deque<std::string> history = app.log().history();
        history.push_back("[10:00:03] during the dialog");
        app.log().restore_history(std::move(history));
    };

    app.exporter().export_txt();

    QTEST(read_all(path), "expected");
    QCOMPARE(rig.dialogs.save_requests.size(), std::size_t(1));
    QCOMPARE(rig.dialogs.save_requests[0].title, text_in("it", "save_report_txt"));
    QCOMPARE(rig.dialogs.save_requests[0].filter, save_filter(text_in("it", "report_filter_txt"), QStringLiteral(".txt")));
    QCOMPARE(rig.dialogs.save_requests[0].default_suffix, QStringLiteral(".txt"));
    // The proposed name carries the current date and time, so only its form is checked here;
    // proposed_folder_and_name checks the value with a fixed time.
    QVERIFY(QRegularExpression(QStringLiteral(R"(/Sovex-report-\d{4}-\d\d-\d\d-\d{4}\.txt$)"))
                .match(rig.dialogs.save_requests[0].proposed)
                .hasMatch());
    QCOMPARE(rig.dialogs.infos, QStringList {text_in("it", "report_saved", {{"path", path.toStdString()}})});
    QVERIFY(rig.dialogs.errors.isEmpty());
    // The listing names the report and nothing else, so the export left no second visible file
    // beside it.
    QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList {"report.txt"});
}

void ReportExportTests::pdf_line_wrap_data()
{
    QTest::addColumn<QString>("line");
    // A lower bound, because the width of a letter depends on the font the machine puts in
    // Helvetica's place, and with it the number of breaks.
    QTest::addColumn<int>("pieces");  // at least
    QString words;
    for (int i = 0; i < 50; ++i)
        words += QStringLiteral("word%1 ").arg(i, 2, 10, QLatin1Char('0'));
    // An empty line still gives one piece, so it keeps its row on the page instead of vanishing.
    QTest::newRow("empty") << QString() << 1;
    QTest::newRow("short, whole") << QStringLiteral("mode: scan") << 1;
    QTest::newRow("400 characters of words") << words.left(400) << 2;
    QTest::newRow("one word longer than a line") << QString(300, QLatin1Char('W')) << 2;
    QTest::newRow("emoji, never split in two") << QString::fromUtf8(QByteArray("\xf0\x9f\x98\x80").repeated(150)) << 2;
    QTest::newRow("indented key line") << "  - " + words << 2;
}

// Every piece fits its room (continuations are indented), and the pieces
// hold the whole line: only the spaces at the breaks go.
void ReportExportTests::pdf_line_wrap()
{
    QFETCH(QString, line);
    QFETCH(int, pieces);
    const QFontMetricsF metrics(QFont(QStringLiteral("Helvetica"), 12));
    // The width of A4 less a margin of 40 points on both sides: 595.28 - 80 = 515.28. A continued
    // piece has 18 points less, 497.28.
    constexpr double WIDTH = 515.28;
    constexpr double INDENT = 18;
    const std::vector<WrappedLine> wrapped = wrap_line(line, metrics, WIDTH, INDENT);
    QVERIFY(int(wrapped.size()) >= pieces);
    QString joined;
    for (std::size_t i = 0; i < wrapped.size(); ++i) {
        QCOMPARE(wrapped[i].continued, i > 0);
        const double room = i > 0 ? WIDTH - INDENT : WIDTH;
        QVERIFY2(metrics.horizontalAdvance(wrapped[i].text) <= room, qPrintable(wrapped[i].text));
        // An emoji is two UTF-16 units, a high surrogate and a low one. A piece that ends on the
        // high one would have cut the character in two, and neither half could be drawn.
        QVERIFY(wrapped[i].text.isEmpty() || !wrapped[i].text.back().isHighSurrogate());
        joined += wrapped[i].text;
    }
    // Spaces go from both sides before comparing, since a break may swallow them. What is left
    // must match letter for letter, so a piece lost, doubled or out of order shows up. remove
    // changes the string in place, hence the copy of the fetched line.
    QCOMPARE(joined.remove(QLatin1Char(' ')), QString(line).remove(QLatin1Char(' ')));
    // The comparison above ignores spaces and would not notice a lost indentation, so the start of
    // the first piece is checked by itself.
    if (line.startsWith(QStringLiteral("  - ")))
        QVERIFY(wrapped.front().text.startsWith(QStringLiteral("  - ")));
}

// A scan's long breakdown and a 400-character log line come out whole in
// the PDF's text, and no line runs past the right margin.
void ReportExportTests::pdf_keeps_long_lines_whole()
{
    if (!pdf_writer_built())
        QSKIP("this build leaves the PDF writer out");
    AppRig rig;
    SovexApp& app = *rig.app;
    ScanReport scan {0, 0, {}, {"Pulizia browser"}, false, 750};
    // Eighteen targets, numbered 0 to 17, of 3 files and 600 bytes each give 54 files and 10800
    // bytes, the totals the overview page is searched for further down. Change the count here and
    // those numbers have to follow.
    for (int i = 0; i < 18; ++i) {
        scan.breakdown.push_back({"Target numero " + std::to_string(i), 3, 600});
        scan.total_files += 3;
        scan.total_size += 600;
    }
    app.runs().show_report(scan, {});
    QString long_line = QStringLiteral("[10:00:00]");
    // Each word carries the length reached so far, first parola10, then parola19, so no two are
    // alike and a piece dropped or repeated at a break cannot go unnoticed.
    while (long_line.size() < 400)
        long_line += QStringLiteral(" parola%1").arg(long_line.size());
    set_history(app, {long_line});
    const QString path = file_in(rig.sandbox, "long.pdf");
    rig.dialogs.save_path = path;
    app.exporter().export_pdf();
    QCOMPARE(rig.dialogs.infos.size(), 1);

    QByteArray text;
    RUN_TOOL("pdftotext", (QStringList {path, "-"}), text);
    // Wrapping and page breaks add white space that the report's lines do not have. Taking it all
    // out, on both sides of the search, lets a line be found wherever it was broken.
    const auto squeezed = [](QString in) { return in.remove(QRegularExpression(QStringLiteral("\\s"))); };
    const QString all = squeezed(QString::fromUtf8(text));
    QVERIFY(all.contains(squeezed(long_line)));
    QVERIFY(all.contains(squeezed(QString::fromStdString("breakdown: " + scan_breakdown_text(scan.breakdown)))));
    // The first page: title, totals and every target with its size.
    QVERIFY(all.contains(squeezed(text_in("it", "pdf_title", {{"app", "Sovex"}}))));
    QVERIFY(all.contains(squeezed(text_in("it", "pdf_scan_totals", {{"count", 54}, {"size", format_bytes(10800)}}))));
    QVERIFY(all.contains(squeezed(QStringLiteral("Target numero 17: ") + QString::fromStdString(format_bytes(600)))));

    QByteArray bbox;
    RUN_TOOL("pdftotext", (QStringList {"-bbox-layout", path, "-"}), bbox);
    for (const QList<PlacedLine>& page : placed_lines(bbox)) {
        // The right margin starts at 595.28 - 40 = 555.28 points; half a point of leeway is
        // allowed on top.
        for (const PlacedLine& line : page)
            QVERIFY2(line.x_max <= 595.28 - 40 + 0.5, qPrintable(line.text));
    }
}

void ReportExportTests::pdf_pages_data()
{
    QTest::addColumn<int>("history");  // lines of history; -1: no run yet
    // Counts only the pages that hold the report's lines. After a run the PDF has an overview page
    // in front of them, which pdf_pages adds itself.
    QTest::addColumn<int>("pages");
    // A scan gives 15 lines besides the history.
    QTest::newRow("no run: one page, one line") << -1 << 1;
    QTest::newRow("48 lines fill one page") << 32 << 1;
    QTest::newRow("49th line alone on page 2") << 33 << 2;
}

void ReportExportTests::pdf_pages()
{
    QFETCH(int, history);
    QFETCH(int, pages);
    if (!pdf_writer_built())
        QSKIP("this build leaves the PDF writer out");
    AppRig rig;
    SovexApp& app = *rig.app;
    QStringList log;
    // Runs to history - 1, as the long line added below makes up the count: 32 gives 31 numbered
    // lines and the long one. With -1 the loop does not run and the log stays empty.
    for (int i = 1; i < history; ++i)
        log << QStringLiteral("[10:00:%1] riga %1").arg(i, 2, 10, QLatin1Char('0'));
    // The last line has letters of two bytes: it reads back whole.
    const QString long_line = "[10:01:00] " + QString(20, QChar(0xE8)) + QString(60, QLatin1Char('i'));
    if (history >= 0) {
        log << long_line;
        app.runs().show_report(ScanReport {600, 3, {{"Chrome Cache", 3, 600}}, {"Pulizia browser"}, false, 750}, {});
    }
    set_history(app, log);
    const QString path = file_in(rig.sandbox, "report.pdf");
    rig.dialogs.save_path = path;

    app.exporter().export_pdf();

    QCOMPARE(rig.dialogs.infos, QStringList {text_in("it", "report_saved", {{"path", path.toStdString()}})});
    QCOMPARE(rig.dialogs.save_requests.size(), std::size_t(1));
    QCOMPARE(rig.dialogs.save_requests[0].title, text_in("it", "save_report_pdf"));
    QCOMPARE(rig.dialogs.save_requests[0].filter, save_filter(text_in("it", "report_filter_pdf"), QStringLiteral(".pdf")));
    QCOMPARE(rig.dialogs.save_requests[0].default_suffix, QStringLiteral(".pdf"));

    // A report's lines start on the page after its overview.
    const int first = history < 0 ? 0 : 1;
    QByteArray info;
    RUN_TOOL("pdfinfo", {path}, info);
    const auto count = QRegularExpression(QStringLiteral(R"(Pages:\s+(\d+)\n)")).match(QString::fromUtf8(info));
    // With 32 lines of history this asks for 1 + 1 = 2 pages, with 33 for 2 + 1 = 3, and without a
    // run for the single page.
    QVERIFY2(count.hasMatch() && count.captured(1).toInt() == pages + first, info.constData());
    // Qt 6.4 rounds A4 to whole points.
    QVERIFY2(QRegularExpression(QStringLiteral(R"(Page size:\s+595(\.28)? x 84(2|1\.89) pts \(A4\))"))
                 .match(QString::fromUtf8(info))
                 .hasMatch(),
             info.constData());

    QByteArray bbox;
    RUN_TOOL("pdftotext", (QStringList {"-bbox-layout", path, "-"}), bbox);
    const QList<QList<PlacedLine>> placed = placed_lines(bbox);
    QCOMPARE(placed.size(), pages + first);

    // Each drawn line sits on its own baseline: 40 pt below the top, then every
    // 16 pt, at x = 40; empty lines take their place without text.
    const QStringList lines = qlines(app.exporter().report_lines());
    // A scan has 3 header lines, 11 key lines, a blank line and the heading of the log, 16 in all.
    // So 32 lines of history make 48, a full page, and 33 push one line over. A key added to the
    // scan's report changes this sum and the rows of pdf_pages_data.
    QCOMPARE(lines.size(), history < 0 ? 1 : 16 + history);
    for (int page = 0; page < pages; ++page) {
        QList<PlacedLine> expected_here;
        QList<double> baselines;
        // The arithmetic takes line i of the report to be row i of the PDF, so it holds only while
        // no line here is long enough to wrap. For 49 lines the second page covers just index 48.
        for (qsizetype i = page * 48; i < std::min<qsizetype>(lines.size(), (page + 1) * 48); ++i) {
            if (lines[i].isEmpty())
                continue;
            baselines << 40.0 + 16.0 * double(i - page * 48);
            expected_here.push_back({40, 0, 0, lines[i].simplified()});
        }
        const QList<PlacedLine>& got = placed[page + first];
        QCOMPARE(got.size(), expected_here.size());
        for (qsizetype k = 0; k < got.size(); ++k) {
            // Written without ligatures: "files" reads back as written, so a search finds it.
            QCOMPARE(got[k].text.simplified(), expected_here[k].text);
            QVERIFY2(qAbs(got[k].x_min - 40) < 1.0, qPrintable(got[k].text));
            // pdftotext gives the box of a line and not its baseline, so the test asks that the
            // expected baseline falls inside the box. The box must also be lower than the 16
            // points between rows, or one box could cover two baselines.
            QVERIFY2(got[k].y_min < baselines[k] && baselines[k] < got[k].y_max && got[k].y_max - got[k].y_min < 16,
                     qPrintable(QStringLiteral("%1: %2..%3, baseline %4")
                                    .arg(got[k].text)
                                    .arg(got[k].y_min)
                                    .arg(got[k].y_max)
                                    .arg(baselines[k])));
        }
    }
    if (history >= 0) {
        QCOMPARE(placed.constLast().constLast().text, long_line);
    }
}

// The dialog opens in Documents on a dated name, or in the home folder when
// there is no Documents folder.
void ReportExportTests::proposed_folder_and_name()
{
    const test::Sandbox sandbox;
    // A fixed time handed in by the caller, so the whole name can be compared: 18 December 2026,
    // 14:30 becomes 2026-12-18-1430.
    const QDateTime when(QDate(2026, 12, 18), QTime(14, 30));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
#ifndef Q_OS_WIN  // under Wine, Documents lies in the test's own prefix, which always has it
    const QString home = QString::fromStdString(platform::path_to_utf8(sandbox.home()));
    // Must stay ahead of the next line, which deletes the Documents folder with all it holds. If
    // the sandbox had not redirected it, this check fails and leaves the test before a real folder
    // is touched.
    QVERIFY(documents.startsWith(home));
    QDir(documents).removeRecursively();
    QCOMPARE(proposed_report_path(when, QStringLiteral(".txt")), QDir(home).filePath("Sovex-report-2026-12-18-1430.txt"));
    // Puts the folder back, since the check below expects the path to lie in Documents again.
    QVERIFY(QDir().mkpath(documents));
#endif
    QCOMPARE(proposed_report_path(when, QStringLiteral(".pdf")),
             QDir(documents).filePath("Sovex-report-2026-12-18-1430.pdf"));
}

void ReportExportTests::failed_write_keeps_file_data()
{
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<bool>("halfway");  // else the file cannot even be created
    QTest::newRow("text, disk full halfway") << false << true;
    QTest::newRow("pdf, disk full halfway") << true << true;
    QTest::newRow("text, cannot create") << false << false;
}

void ReportExportTests::failed_write_keeps_file()
{
    QFETCH(bool, pdf);
    QFETCH(bool, halfway);
#if !defined(Q_OS_UNIX)
    Q_UNUSED(pdf);
    Q_UNUSED(halfway);
    QSKIP("the full disk is played with a file-size limit, which needs POSIX");
#else
    if (pdf && !pdf_writer_built())
        QSKIP("this build leaves the PDF writer out");
    AppRig rig;
    SovexApp& app = *rig.app;
    app.runs().show_report(ScanReport {600, 3, {{"Chrome Cache", 3, 600}}, {"Pulizia browser"}, false, 750}, {});
    // Fifty lines of 65 characters come to 3250 bytes before any line breaks, far past the limit
    // of 100, so the text export is bound to hit it while writing.
    app.log().restore_history(
        std::deque<std::string>(50, "[10:00:00] some activity to make the report longer than the limit"));

    // Too long a name leaves no room for the temporary file's suffix.
    const std::string name = halfway ? "report" : std::string(250, 'r');
    const std::filesystem::path target = rig.sandbox.write_file("out/" + name, "the user's old report");
    const QString path = QString::fromStdString(target.string());
    rig.dialogs.save_path = path;

    // A full disk, as the process sees it: writes past 100 bytes fail.
    rlimit saved {};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    // By default this signal ends the process when a write passes the file-size limit. Ignored, it
    // lets the write fail with an error instead, which is what a full disk looks like to the
    // exporter.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    // A failed QVERIFY or QCOMPARE returns from the test at once. The limit and the handler belong
    // to the whole process, so without this guard they would stay in force for the tests that
    // follow.
    const auto restore = qScopeGuard([&] {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, old_handler);
    });
    if (halfway) {
        // Only the soft limit goes down. The hard one keeps its value, because a process without
        // privileges could not raise it again afterwards.
        const rlimit limit {100, saved.rlim_max};
        QVERIFY(setrlimit(RLIMIT_FSIZE, &limit) == 0);
    }
    pdf ? app.exporter().export_pdf() : app.exporter().export_txt();
    // Lifted straight after the export and not left to the guard, since the limit holds for any
    // file this process writes, the test's own output included. The guard sets it once more, which
    // does no harm.
    setrlimit(RLIMIT_FSIZE, &saved);

    QCOMPARE(QString::fromStdString(test::read_file(target)).left(300), QStringLiteral("the user's old report"));
    // Hidden files are listed too, so a temporary file left behind under a dotted name would also
    // be found.
    QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden),
             QStringList {QString::fromStdString(name)});
    QVERIFY(rig.dialogs.infos.isEmpty());
    QCOMPARE(rig.dialogs.errors.size(), 1);
    const QString prefix = text_in("it", "report_error", {{"error", path.toStdString() + ": "}});
    // The message is the path, a colon and a reason. The wording of the reason is not fixed, so
    // the test asks only that something follows the prefix.
    QVERIFY2(rig.dialogs.errors[0].startsWith(prefix) && rig.dialogs.errors[0].size() > prefix.size(),
             qPrintable(rig.dialogs.errors[0]));
#endif
}

void ReportExportTests::refusals_data()
{
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<bool>("writer_missing");
    QTest::newRow("text dialog cancelled") << false << false;
    QTest::newRow("pdf dialog cancelled") << true << false;
    QTest::newRow("pdf writer missing") << true << true;
}

void ReportExportTests::refusals()
{
    QFETCH(bool, pdf);
    QFETCH(bool, writer_missing);
    // The row with the writer missing runs in every build, because it makes the app without a
    // writer itself.
    if (pdf && !writer_missing && !pdf_writer_built())
        QSKIP("this build leaves the PDF writer out");
    AppRig rig;
    if (writer_missing) {
        // The rig comes with an app already made, so that one has to go before another is made
        // with the PDF writer switched off.
        rig.destroy_app();
        rig.make_app(&rig.dialogs, false);
    }
    SovexApp& app = *rig.app;
    app.state().language->set("es");
    app.runs().show_report(CleanReport {}, {});
    // Cancelled, unless the export wrongly asks at all.
    if (writer_missing)
        rig.dialogs.save_path = file_in(rig.sandbox, "report.pdf");

    pdf ? app.exporter().export_pdf() : app.exporter().export_txt();

    // Without a writer the export gives up before it asks for a name, so no dialog is counted and
    // the error is the only answer. A cancelled dialog is the other way round: one request and no
    // message at all.
    QCOMPARE(rig.dialogs.save_requests.size(), std::size_t(writer_missing ? 0 : 1));
    QCOMPARE(rig.dialogs.errors, writer_missing ? QStringList {text_in("es", "pdf_unavailable")} : QStringList {});
    QVERIFY(rig.dialogs.infos.isEmpty());
    QVERIFY(QDir(file_in(rig.sandbox, "")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void ReportExportTests::menu_and_buttons_during_a_run()
{
    if (!pdf_writer_built())
        QSKIP("this build leaves the PDF writer out");
    AppRig rig;
    SovexApp& app = *rig.app;
    for (int i = 0; i < 3; ++i) {
        rig.sandbox.write_file("tmp/a/file" + std::to_string(i) + ".tmp", std::string(100, 'x'));
        rig.sandbox.write_file("local/Temp/cache" + std::to_string(i) + ".bin", std::string(50, 'y'));
    }
    // These labels are spelled out in Italian, the language the rig starts in, while the buttons
    // are found through their translation keys.
    QAction* menu_txt = file_menu_entry(app, QStringLiteral("Esporta report TXT"));
    QAction* menu_pdf = file_menu_entry(app, QStringLiteral("Esporta report PDF"));
    QPushButton* button_txt = button_labelled(app, text_in("it", "export_txt"));
    QPushButton* button_pdf = button_labelled(app, text_in("it", "export_pdf"));
    QVERIFY(menu_txt && menu_pdf && button_txt && button_pdf);

    app.runs().run_scan();
    QVERIFY(rig.wait_idle());
    // Log lines go through a queue before they reach the history, so an idle run does not mean
    // they have arrived. The exports below need them there.
    SOVEX_TRY_VERIFY(!app.log().history().empty());

    // A clean held at the Recycle Bin: the exports hold the scan meanwhile.
    rig.dialogs.answers = {true, false};
    // Set before the clean starts, or it could pass the Recycle Bin before the hold is on. Waiting
    // for the call below then makes sure the exports happen in the middle of the clean and not
    // before it.
    rig.platform.hold_recycle = true;
    app.runs().run_clean();
    SOVEX_TRY_VERIFY(rig.platform.recycle_calls > 0);
    QVERIFY(app.state().run.run_active().get());
    // The fake dialog answers with whatever path stands here, so it is set anew before each of the
    // four exports; otherwise one would write over another.
    rig.dialogs.save_path = file_in(rig.sandbox, "during.txt");
    menu_txt->trigger();
    rig.dialogs.save_path = file_in(rig.sandbox, "during.pdf");
    QTest::mouseClick(button_pdf, Qt::LeftButton);
    // Still active after both exports: neither of them ended the run or waited for it.
    QVERIFY(app.state().run.run_active().get());
    rig.platform.hold_recycle = false;
    QVERIFY(rig.wait_idle());
    SOVEX_TRY_VERIFY(app.log().queue()->empty());  // the clean's lines are in the history

    rig.dialogs.save_path = file_in(rig.sandbox, "after.txt");
    QTest::mouseClick(button_txt, Qt::LeftButton);
    rig.dialogs.save_path = file_in(rig.sandbox, "after.pdf");
    menu_pdf->trigger();

    // Two exports during the clean and two after it, each with its own message that the report was
    // saved.
    QCOMPARE(rig.dialogs.infos.size(), 4);
    QVERIFY(rig.dialogs.errors.isEmpty());
    QVERIFY(read_all(file_in(rig.sandbox, "during.txt")).contains("\r\nmode: scan\r\n"));
    QVERIFY(read_all(file_in(rig.sandbox, "after.txt")).contains("\r\nmode: clean\r\n"));
    // The PDFs are read last, because a missing tool skips the rest of the test; the checks on
    // messages and text files have been made by then.
    QByteArray during;
    QByteArray after;
    RUN_TOOL("pdftotext", (QStringList {file_in(rig.sandbox, "during.pdf"), "-"}), during);
    RUN_TOOL("pdftotext", (QStringList {file_in(rig.sandbox, "after.pdf"), "-"}), after);
    QVERIFY(during.contains("mode: scan"));
    QVERIFY(after.contains("mode: clean"));
}

// Qt's own save dialog and message box, answered as a person would: a name
// typed without an extension gets the filter's.
void ReportExportTests::real_dialogs()
{
    if (!pdf_writer_built())
        QSKIP("this build leaves the PDF writer out");
    if (QGuiApplication::platformName() == QLatin1StringView("windows"))
        QSKIP("on Windows Qt opens the system's own save dialog, which a test cannot fill in");
    AppRig rig;
    rig.destroy_app();
    rig.make_app(nullptr);
    SovexApp& app = *rig.app;
    const QString typed = file_in(rig.sandbox, "typed");

    QStringList seen;
    int ticks = 0;
    // A modal dialog runs its own event loop inside the call that opened it, so the test stands
    // still there and cannot answer. The timer keeps firing in that loop and acts on whichever
    // dialog is open.
    QTimer answer;
    connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        // The count runs over both exports together: 250 ticks of 20 ms are about five seconds.
        // After that any open dialog is rejected, and the comparison of what was seen fails.
        if (++ticks > 250 && modal) {
            static_cast<QDialog*>(modal)->reject();  // fail below instead of hanging
        } else if (name) {
            seen << dialog->windowTitle() << dialog->nameFilters();
            name->setText(typed);
            static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides it, QDialog does not
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen << box->windowTitle() << box->text();
            box->accept();
        }
    });
    answer.start(20);
    // Returns only once the timer has answered both the save dialog and the message box after it,
    // so the PDF export starts with no dialog open.
    file_menu_entry(app, QStringLiteral("Esporta report TXT"))->trigger();
    QTest::mouseClick(button_labelled(app, text_in("it", "export_pdf")), Qt::LeftButton);
    answer.stop();

    // Four entries for each export, in the order met: the dialog's title, its filter, the box's
    // title and its text. The paths carry the suffix although the name was typed without one. A
    // dialog answered twice would add entries and fail here.
    QCOMPARE(seen, (QStringList {text_in("it", "save_report_txt"), "File di testo (*.txt)", "Sovex",
                                 text_in("it", "report_saved", {{"path", (typed + ".txt").toStdString()}}),
                                 text_in("it", "save_report_pdf"), "File PDF (*.pdf)", "Sovex",
                                 text_in("it", "report_saved", {{"path", (typed + ".pdf").toStdString()}})}));
    // No run came before, so the text file is the single line saying so, and the PDF is checked
    // only for the mark a PDF file begins with.
    QCOMPARE(read_all(typed + ".txt"), QByteArray(i18n::translate("it", "no_report").c_str()));
    QVERIFY(read_all(typed + ".pdf").startsWith("%PDF-"));
}

QTEST_MAIN(ReportExportTests)
#include "report_export_tests.moc"

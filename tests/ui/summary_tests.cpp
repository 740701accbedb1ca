// A run's summary names what ran, in the user's language: the order line
// and "Moduli eseguiti" only for the sections a clean reached, the free
// space unknown when the system could not tell.
#include <QTest>

#include "i18n/texts.hpp"
#include "ui/run/run_summary.hpp"

using namespace sovex;

// Checks the text that ui::clean_summary and ui::scan_summary build from reports filled in by
// hand, so no scan or clean takes place. A test makes a translator for one language with in(),
// passes it to the summary function, and then searches the result for wording fetched through that
// same translator. The exceptions are the Italian section labels and the "Moduli eseguiti" line,
// which are spelled out. The clean test takes its cases from a data table, and one of its columns
// holds SectionSet values, the type declared to Qt's metatype system here.
Q_DECLARE_METATYPE(sovex::SectionSet)

namespace {

ui::Translate in(const std::string& language)
{
    // The language is copied into the closure, so the translator does not depend on how long the
    // string passed to in() lives.
    return [language](std::string_view key, const NamedValues& values) {
        return i18n::translate(language, key, values);
    };
}

}  // namespace

class SummaryTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clean_names_what_ran_data();
    void clean_names_what_ran();
    void scan_order_follows_the_selection();
};

void SummaryTests::clean_names_what_ran_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<SectionSet>("ran");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<QString>("modules");  // the "Moduli eseguiti" line; empty: none
    QTest::newRow("it, Recycle Bin only") << "it" << SectionSet {Section::recycle_bin} << QStringList {"Cestino"}
                                          << false << "Moduli eseguiti: Cestino";
    QTest::newRow("de, system files only") << "de" << SectionSet {Section::windows_core}
                                           << QStringList {"Pulizia Windows"} << false
                                           << "Moduli eseguiti: Pulizia Windows";
    // A section that was started counts as run even though the clean stopped inside it, so the
    // expected line is the same as in the row above.
    QTest::newRow("it, stopped in the first section")
        << "it" << SectionSet {Section::windows_core} << QStringList {"Pulizia Windows"} << true
        << "Moduli eseguiti: Pulizia Windows";
    // Nothing was reached: both the order line and the modules line must be missing, not present
    // with an empty list.
    QTest::newRow("de, stopped before anything") << "de" << SectionSet {} << QStringList {} << true << QString();
    QTest::newRow("it, everything") << "it" << SectionSet(ALL_SECTIONS)
                                    << QStringList {"Pulizia Windows", "Pulizia browser", "Pulizia applicazioni",
                                                    "Tracce privacy", "Cestino", "Cache DNS", "Clipboard"}
                                    << false
                                    << "Moduli eseguiti: Pulizia Windows, Pulizia browser, Pulizia applicazioni, "
                                       "Tracce privacy, Cestino, Cache DNS, Clipboard";
}

void SummaryTests::clean_names_what_ran()
{
    QFETCH(QString, language);
    QFETCH(SectionSet, ran);
    QFETCH(QStringList, labels);
    QFETCH(bool, stopped);
    QFETCH(QString, modules);
    const std::string lang = language.toStdString();
    const ui::Translate t = in(lang);
    CleanReport report;
    report.sections = {"Pulizia Windows", "Cestino", "Cache DNS", "Clipboard"};  // chosen: more than ran
    report.ran = ran;
    for (const QString& label : labels)
        report.sections_run.push_back(label.toStdString());
    report.stopped = stopped;
    const QStringList lines = QString::fromStdString(ui::clean_summary(report, t)).split(QLatin1Char('\n'));

    const QStringList module_lines = lines.filter(QStringLiteral("Moduli eseguiti"));
    // Whole lists are compared, so a second modules line or one extra word on the line fails too.
    QCOMPARE(module_lines, modules.isEmpty() ? QStringList() : QStringList {modules});
    // Filling the steps with nothing leaves the fixed wording of the order line, which then serves
    // as the search text. This works while the placeholder stands at the end of that text.
    const QString order_head = QString::fromStdString(t("clean_summary_5", {{"steps", ""}}));
    const QStringList order = lines.filter(order_head);
    QCOMPARE(order.size(), ran.empty() ? 0 : 1);
    for (const Section section : ALL_SECTIONS) {
        const QString name = QString::fromStdString(t("section_" + std::string(section_code(section)), {}));
        // Checked both ways: a section that ran must be named and one that did not must be absent.
        // Without an order line there is no front() to read.
        if (!order.isEmpty())
            QCOMPARE(order.front().contains(name), ran.contains(section));
    }
    // The words the lines used to say whatever ran are gone.
    QVERIFY(!lines.join(QLatin1Char('\n')).contains(QStringLiteral("%Temp%")));
}

void SummaryTests::scan_order_follows_the_selection()
{
    for (const std::string lang : {"it", "de"}) {
        const ui::Translate t = in(lang);
        ScanReport report;
        report.chosen = {Section::browser_data, Section::clipboard};
        report.sections = {"Pulizia browser", "Clipboard"};
        const QString summary = QString::fromStdString(ui::scan_summary(report, t));
        // The names are joined in section order with a comma and a space, as the summary is
        // expected to do.
        const std::string steps = t("section_browser_data", {}) + ", " + t("section_clipboard", {});
        QVERIFY(summary.contains(QString::fromStdString(t("scan_summary_3", {{"steps", steps}}))));
        QVERIFY(!summary.contains(QString::fromStdString(t("section_recycle_bin", {}))));

        // Free space the system could not give: said to be unknown, the rest whole.
        CleanReport clean;
        clean.removed_files = 2;
        clean.free_space = std::nullopt;
        const QString cleaned = QString::fromStdString(ui::clean_summary(clean, t));
        QVERIFY(cleaned.contains(QString::fromStdString(t("clean_summary_free_unknown", {}))));
        QVERIFY(cleaned.contains(QString::fromStdString(t("clean_summary_2", {{"count", 2}}))));
    }
}

QTEST_MAIN(SummaryTests)
#include "summary_tests.moc"

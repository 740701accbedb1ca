// The review of a scan: the tree over its file list (ticks up and down the
// tree, sorting, filtering, the plan), its window and the clean of exactly
// the ticked files, and the charts of where the space is.
#include "cookie_databases.hpp"
#include "fakes.hpp"
#include "wait.hpp"

#include "i18n/texts.hpp"
#include "support/format_bytes.hpp"
#include "ui/app/sovex_app.hpp"
#include "ui/report/report_exporter.hpp"
#include "ui/review/review_model.hpp"
#include "ui/review/review_window.hpp"
#include "ui/widgets/space_chart.hpp"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <filesystem>

using namespace sovex;
using namespace sovex::ui;
using sovex::test::AppRig;
using platform::FolderList;

namespace {

std::string it_text(std::string_view key, const NamedValues& values)
{
    return i18n::translate("it", key, values);
}

QString it(std::string_view key, const NamedValues& values = {})
{
    return QString::fromStdString(it_text(key, values));
}

// Two sections of files and the Recycle Bin's step:
//   windows_core > "Temp" (/t): top.tmp 100 B, a/x.log 300 B, a/b/y.tmp 50 B, a/b/Z.LOG 500 B
//                > "Logs" (/l): old.log 1000 B
//   browser_data > "Cache" (/c): c1 20 B, c2 10 B
// Files are numbered in that order, 0 to 6; the older the further down the list.
// With `cookies`, browser_data also has a pruned cookie database, "Chrome
// Cookies", whose sites a.com (1 cookie), b.com (5) and c.org (2) would go.
ScanReview make_review(bool recycle = true, bool cookies = false)
{
    auto list = std::make_shared<ScanFiles>();
    FolderList folders;
    const auto file = [&](std::uint32_t folder, const char* name, std::uint64_t size, std::int64_t modified) {
        list->add(folder, platform::path_from_utf8(name).native(), ScannedStamp {size, modified, {}});
    };
    const std::uint32_t temp = folders.add(FolderList::NO_PARENT, platform::path_from_utf8("/t").native(), {});
    const std::uint32_t a = folders.add(temp, platform::path_from_utf8("a").native(), {});
    const std::uint32_t b = folders.add(a, platform::path_from_utf8("b").native(), {});
    list->begin_target("Temp", Section::windows_core, "/t");
    file(temp, "top.tmp", 100, 7000);
    file(a, "x.log", 300, 6000);
    file(b, "y.tmp", 50, 5000);
    file(b, "Z.LOG", 500, 4000);
    const std::uint32_t logs = folders.add(FolderList::NO_PARENT, platform::path_from_utf8("/l").native(), {});
    list->begin_target("Logs", Section::windows_core, "/l");
    file(logs, "old.log", 1000, 3000);
    const std::uint32_t cache = folders.add(FolderList::NO_PARENT, platform::path_from_utf8("/c").native(), {});
    list->begin_target("Cache", Section::browser_data, "/c");
    file(cache, "c1", 20, 2000);
    file(cache, "c2", 10, 1000);
    if (cookies) {
        list->begin_target("Chrome Cookies", Section::browser_data, "/p/Cookies");
        list->add_cookie_sites({{"a.com", 1}, {"b.com", 5}, {"c.org", 2}});
    }
    list->set_folders(std::move(folders));
    SectionSet sections {Section::windows_core, Section::browser_data};
    if (recycle)
        sections.insert(Section::recycle_bin);
    return {std::move(list), sections};
}

ReviewTexts italian_texts()
{
    return review_texts([](std::string_view key, const NamedValues& values) { return it_text(key, values); });
}

QStringList names_below(const QAbstractItemModel& model, const QModelIndex& parent)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(parent); ++row)
        names << model.index(row, ReviewModel::NAME, parent).data().toString();
    return names;
}

// The row named `path` ("section/target/folder/file", each a row's name).
QModelIndex find_row(const QAbstractItemModel& model, const QStringList& path)
{
    QModelIndex at;
    for (const QString& name : path) {
        const int row = names_below(model, at).indexOf(name);
        if (row < 0)
            return {};
        at = model.index(row, ReviewModel::NAME, at);
    }
    return at;
}

Qt::CheckState state_of(const QModelIndex& index)
{
    return index.data(Qt::CheckStateRole).value<Qt::CheckState>();
}

void set_state(QAbstractItemModel& model, const QModelIndex& index, Qt::CheckState state)
{
    QVERIFY(model.setData(index, state, Qt::CheckStateRole));
}

// The tick of every row below `parent`, however deep.
QSet<Qt::CheckState> every_state_below(const QAbstractItemModel& model, const QModelIndex& parent)
{
    QSet<Qt::CheckState> states;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex at = model.index(row, 0, parent);
        states << state_of(at);
        states.unite(every_state_below(model, at));
    }
    return states;
}

std::vector<bool> bits(std::initializer_list<int> values)
{
    std::vector<bool> out;
    for (const int value : values)
        out.push_back(value != 0);
    return out;
}

QString browsers_row()
{
    QString name = it("section_browser_data");
    name[0] = name[0].toUpper();
    return name;
}

QStringList temp_path(std::initializer_list<const char*> below)
{
    QStringList path {it("section_windows_core"), QStringLiteral("Temp")};
    path[0][0] = path[0][0].toUpper();
    for (const char* name : below)
        path << QString::fromUtf8(name);
    return path;
}

// A few files in the user's Temp and in %Temp%, all inside the sandbox.
std::vector<std::filesystem::path> make_fixture(const sovex::test::Sandbox& sandbox)
{
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < 3; ++i) {
        files.push_back(sandbox.write_file("tmp/a/file" + std::to_string(i) + ".tmp", std::string(100, 'x')));
        files.push_back(sandbox.write_file("local/Temp/cache" + std::to_string(i) + ".bin", std::string(50, 'y')));
    }
    return files;
}

ReviewWindow* open_review(SovexApp& app)
{
    app.windows().open(SecondaryKind::review);
    return qobject_cast<ReviewWindow*>(app.windows().window(SecondaryKind::review));
}

}  // namespace

Q_DECLARE_METATYPE(std::vector<bool>)
Q_DECLARE_METATYPE(SectionSet)

class ReviewTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void untick_reaches_every_row_below();
    void one_file_makes_its_parents_partial();
    void sorting_data();
    void sorting();
    void filter_shows_and_ticks_only_matches();
    void filter_by_folder_and_totals_data();
    void filter_by_folder_and_totals();
    void top_folder_ticks_all_below();
    void shared_label_is_one_row();
    void no_match_hint();
    void plan_holds_exactly_the_ticked_data();
    void plan_holds_exactly_the_ticked();
    void footer_follows_the_ticks();
    void cookie_sites_are_ticked_one_by_one();
    void clean_takes_only_the_ticked_sites_cookies();
    void clean_selected_removes_exactly_the_ticked();
    void review_reached_after_a_scan_with_files();
    void chart_sums_what_does_not_fit();
    void chart_sizes_are_not_clipped();
};

void ReviewTests::untick_reaches_every_row_below()
{
    ReviewModel model(make_review(), italian_texts());
    const QModelIndex temp = find_row(model, temp_path({}));
    QVERIFY(temp.isValid());
    // Folders nest as on disk, before the files of the same level.
    QCOMPARE(names_below(model, temp), QStringList({QStringLiteral("a"), QStringLiteral("top.tmp")}));
    QCOMPARE(names_below(model, find_row(model, temp_path({"a"}))), QStringList({"b", "x.log"}));
    set_state(model, temp, Qt::Unchecked);
    QCOMPARE(every_state_below(model, temp), QSet<Qt::CheckState> {Qt::Unchecked});
    // The other target of the section stays ticked: the section is partial.
    QCOMPARE(state_of(temp.parent()), Qt::PartiallyChecked);
    QCOMPARE(state_of(find_row(model, {temp_path({})[0], QStringLiteral("Logs")})), Qt::Checked);
    QCOMPARE(model.chosen().files, 3u);
    QCOMPARE(model.chosen().bytes, 1030u);
    // Ticking the section again ticks everything below it.
    set_state(model, temp.parent(), Qt::Checked);
    QCOMPARE(state_of(find_row(model, temp_path({"a", "b", "Z.LOG"}))), Qt::Checked);
    QCOMPARE(model.chosen().files, 7u);
}

void ReviewTests::one_file_makes_its_parents_partial()
{
    ReviewModel model(make_review(), italian_texts());
    const QModelIndex section = find_row(model, {temp_path({})[0]});
    set_state(model, section, Qt::Unchecked);
    const QModelIndex file = find_row(model, temp_path({"a", "b", "y.tmp"}));
    set_state(model, file, Qt::Checked);
    QCOMPARE(state_of(file), Qt::Checked);
    QCOMPARE(state_of(find_row(model, temp_path({"a", "b", "Z.LOG"}))), Qt::Unchecked);
    for (const QModelIndex& parent : {file.parent(), file.parent().parent(), file.parent().parent().parent(), section})
        QCOMPARE(state_of(parent), Qt::PartiallyChecked);
    QCOMPARE(state_of(find_row(model, temp_path({"a", "x.log"}))), Qt::Unchecked);
    QCOMPARE(model.chosen().files, 3u);  // y.tmp and the two of Cache
    QCOMPARE(model.chosen().bytes, 80u);
    // The rows whose check box changed were announced, parents included.
    const QModelIndex other = find_row(model, temp_path({"a", "b", "Z.LOG"}));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    set_state(model, other, Qt::Checked);
    QCOMPARE(state_of(file.parent()), Qt::Checked);
    QList<QModelIndex> announced;
    for (const auto& signal : changed)
        announced << signal[0].toModelIndex();
    QVERIFY(announced.contains(other) && announced.contains(file.parent()) && announced.contains(section));
}

void ReviewTests::sorting_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QStringList>("targets");   // of the first section
    QTest::addColumn<QStringList>("in_folder");  // Temp's a/b
    QTest::newRow("size, largest first") << int(ReviewModel::SIZE) << Qt::DescendingOrder
                                         << QStringList {"Logs", "Temp"} << QStringList {"Z.LOG", "y.tmp"};
    QTest::newRow("size, smallest first") << int(ReviewModel::SIZE) << Qt::AscendingOrder
                                          << QStringList {"Temp", "Logs"} << QStringList {"y.tmp", "Z.LOG"};
    QTest::newRow("name, ignoring case") << int(ReviewModel::NAME) << Qt::AscendingOrder
                                         << QStringList {"Logs", "Temp"} << QStringList {"y.tmp", "Z.LOG"};
    QTest::newRow("name, reversed") << int(ReviewModel::NAME) << Qt::DescendingOrder
                                    << QStringList {"Temp", "Logs"} << QStringList {"Z.LOG", "y.tmp"};
    QTest::newRow("age, oldest first") << int(ReviewModel::MODIFIED) << Qt::AscendingOrder
                                       << QStringList {"Logs", "Temp"} << QStringList {"Z.LOG", "y.tmp"};
    QTest::newRow("age, newest first") << int(ReviewModel::MODIFIED) << Qt::DescendingOrder
                                       << QStringList {"Temp", "Logs"} << QStringList {"y.tmp", "Z.LOG"};
}

// Every level follows the header's order, and the view's open folders and
// current row stay on the same rows.
void ReviewTests::sorting()
{
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    ReviewModel model(make_review(), italian_texts());
    const QModelIndex folder = find_row(model, temp_path({"a", "b"}));
    const QPersistentModelIndex kept(model.index(1, 0, folder));
    const QString kept_name = kept.data().toString();
    model.sort(column, order);
    QTEST(names_below(model, find_row(model, {temp_path({})[0]})), "targets");
    QTEST(names_below(model, find_row(model, temp_path({"a", "b"}))), "in_folder");
    QVERIFY(kept.isValid());
    QCOMPARE(kept.data().toString(), kept_name);
}

void ReviewTests::filter_shows_and_ticks_only_matches()
{
    ReviewModel model(make_review(), italian_texts());
    model.set_filter(QStringLiteral(" log"));
    // Only rows holding a match, the Recycle Bin's step aside.
    QCOMPARE(names_below(model, {}), QStringList({temp_path({})[0], it("section_recycle_bin")}));
    QCOMPARE(names_below(model, find_row(model, temp_path({}))), QStringList({"a"}));
    QCOMPARE(names_below(model, find_row(model, temp_path({"a"}))), QStringList({"b", "x.log"}));
    QCOMPARE(names_below(model, find_row(model, temp_path({"a", "b"}))), QStringList {"Z.LOG"});
    // Unticking a folder leaves its files the filter hides.
    set_state(model, find_row(model, temp_path({"a", "b"})), Qt::Unchecked);
    QCOMPARE(state_of(find_row(model, temp_path({"a", "b"}))), Qt::PartiallyChecked);
    model.set_filter(QString());
    QCOMPARE(names_below(model, find_row(model, temp_path({"a", "b"}))), QStringList({"Z.LOG", "y.tmp"}));
    QCOMPARE(state_of(find_row(model, temp_path({"a", "b", "y.tmp"}))), Qt::Checked);
    QCOMPARE(state_of(find_row(model, temp_path({"a", "b", "Z.LOG"}))), Qt::Unchecked);
    QCOMPARE(names_below(model, {}).size(), 3);
    QVERIFY(!model.filter_hides_all());
    model.set_filter(QStringLiteral("nothing like it"));
    QCOMPARE(names_below(model, {}), QStringList {it("section_recycle_bin")});
    QVERIFY(model.filter_hides_all());
}

void ReviewTests::filter_by_folder_and_totals_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("in_temp");   // rows under Temp, then under a, then under a/b
    QTest::addColumn<QStringList>("in_a");
    QTest::addColumn<QStringList>("in_b");
    QTest::addColumn<int>("temp_files");        // Temp's file count and size as shown
    QTest::addColumn<int>("temp_bytes");
    // A folder that matches shows with everything under it.
    QTest::newRow("folder b") << "B" << QStringList {"a"} << QStringList {"b"} << QStringList {"Z.LOG", "y.tmp"} << 2
                              << 550;
    QTest::newRow("folder a, all below") << "a" << QStringList {"a"} << QStringList {"b", "x.log"}
                                         << QStringList {"Z.LOG", "y.tmp"} << 3 << 850;
    // A file that matches shows with its folders; the totals are its own.
    QTest::newRow("one file deep down") << "y.t" << QStringList {"a"} << QStringList {"b"} << QStringList {"y.tmp"}
                                        << 1 << 50;
    QTest::newRow("no filter") << "" << QStringList {"a", "top.tmp"} << QStringList {"b", "x.log"}
                               << QStringList {"Z.LOG", "y.tmp"} << 4 << 950;
}

void ReviewTests::filter_by_folder_and_totals()
{
    QFETCH(QString, filter);
    QFETCH(int, temp_files);
    QFETCH(int, temp_bytes);
    ReviewModel model(make_review(), italian_texts());
    model.set_filter(filter);
    QTEST(names_below(model, find_row(model, temp_path({}))), "in_temp");
    QTEST(names_below(model, find_row(model, temp_path({"a"}))), "in_a");
    QTEST(names_below(model, find_row(model, temp_path({"a", "b"}))), "in_b");
    const QModelIndex temp = find_row(model, temp_path({}));
    QCOMPARE(temp.siblingAtColumn(ReviewModel::FILES).data().toString(), QString::number(temp_files));
    QCOMPARE(temp.siblingAtColumn(ReviewModel::SIZE).data().toString(),
             QString::fromStdString(format_bytes(std::uint64_t(temp_bytes))));
    // The section sums what its rows show: Temp's part and Logs' old.log, if shown.
    const bool logs_shown = filter.isEmpty();
    QCOMPARE(temp.parent().siblingAtColumn(ReviewModel::FILES).data().toString(),
             QString::number(temp_files + (logs_shown ? 1 : 0)));
}

// One click on a top folder ticks or unticks every folder and file below it.
void ReviewTests::top_folder_ticks_all_below()
{
    ReviewModel model(make_review(), italian_texts());
    const QModelIndex a = find_row(model, temp_path({"a"}));
    set_state(model, a, Qt::Unchecked);
    QCOMPARE(every_state_below(model, a), QSet<Qt::CheckState> {Qt::Unchecked});
    QCOMPARE(state_of(a), Qt::Unchecked);
    QCOMPARE(state_of(find_row(model, temp_path({"top.tmp"}))), Qt::Checked);
    QCOMPARE(state_of(find_row(model, temp_path({}))), Qt::PartiallyChecked);
    QCOMPARE(model.chosen().bytes, 1980u - 850u);
    QCOMPARE(model.plan().chosen, bits({1, 0, 0, 0, 1, 1, 1}));
    // A mixed folder is partial; ticking it ticks all below again.
    set_state(model, find_row(model, temp_path({"a", "b", "y.tmp"})), Qt::Checked);
    QCOMPARE(state_of(a), Qt::PartiallyChecked);
    set_state(model, a, Qt::Checked);
    QCOMPARE(every_state_below(model, a), QSet<Qt::CheckState> {Qt::Checked});
    QCOMPARE(model.chosen().files, 7u);
}

// Two targets of one label in a section: one row, their folders merged by
// name, and its tick reaches the files of both.
void ReviewTests::shared_label_is_one_row()
{
    auto list = std::make_shared<ScanFiles>();
    FolderList folders;
    const auto file = [&](std::uint32_t folder, const char* name, std::uint64_t size) {
        list->add(folder, platform::path_from_utf8(name).native(), ScannedStamp {size, 1000, {}});
    };
    const std::uint32_t first = folders.add(FolderList::NO_PARENT, platform::path_from_utf8("/var/log").native(), {});
    const std::uint32_t first_x = folders.add(first, platform::path_from_utf8("x").native(), {});
    list->begin_target("Session logs", Section::windows_core, "/var/log");
    file(first, "one.log", 10);
    file(first_x, "two.log", 20);
    const std::uint32_t second = folders.add(FolderList::NO_PARENT, platform::path_from_utf8("/h/.logs").native(), {});
    const std::uint32_t second_x = folders.add(second, platform::path_from_utf8("x").native(), {});
    list->begin_target("Session logs", Section::windows_core, "/h/.logs");
    file(second_x, "three.log", 40);
    list->set_folders(std::move(folders));
    ReviewModel model(ScanReview {std::move(list), {Section::windows_core}}, italian_texts());

    const QModelIndex section = model.index(0, 0);
    QCOMPARE(names_below(model, section), QStringList {"Session logs"});
    const QModelIndex row = model.index(0, 0, section);
    QCOMPARE(names_below(model, row), QStringList({"x", "one.log"}));
    QCOMPARE(names_below(model, model.index(0, 0, row)), QStringList({"three.log", "two.log"}));
    QCOMPARE(row.siblingAtColumn(ReviewModel::FILES).data().toString(), QStringLiteral("3"));
    QCOMPARE(model.space_per_target(), (SpaceRows {{"Session logs", 70}}));
    set_state(model, row, Qt::Unchecked);
    QCOMPARE(model.plan().chosen, bits({0, 0, 0}));
    set_state(model, model.index(0, 0, row), Qt::Checked);
    QCOMPARE(model.plan().chosen, bits({0, 1, 1}));
    QCOMPARE(state_of(row), Qt::PartiallyChecked);
}

// The window says so when the filter hides every file, and stops saying it
// once something matches again.
void ReviewTests::no_match_hint()
{
    AppRig rig;
    SovexApp& app = *rig.app;
    app.runs().show_report(ScanReport {}, {}, std::make_shared<const ScanReview>(make_review()));
    ReviewWindow* window = open_review(app);
    QVERIFY(window && window->no_match_hint());
    QVERIFY(window->no_match_hint()->isHidden());
    QTest::keyClicks(window->filter_box(), QStringLiteral("zzz"));
    SOVEX_TRY_VERIFY(!window->no_match_hint()->isHidden());
    QCOMPARE(window->no_match_hint()->text(), it("review_no_match", {{"text", "zzz"}}));
    window->filter_box()->setText(QStringLiteral("b"));
    SOVEX_TRY_VERIFY(window->no_match_hint()->isHidden());
    QCOMPARE(window->model()->rowCount(), 2);  // Windows' section (folder b) and the Recycle Bin's step
}

void ReviewTests::plan_holds_exactly_the_ticked_data()
{
    QTest::addColumn<QList<QStringList>>("unticked");
    QTest::addColumn<std::vector<bool>>("chosen");
    QTest::addColumn<SectionSet>("sections");
    const QString windows = temp_path({})[0];
    const QString browsers = [] {
        QString name = it("section_browser_data");
        name[0] = name[0].toUpper();
        return name;
    }();
    const QString recycle = it("section_recycle_bin");
    QTest::newRow("all ticked") << QList<QStringList> {} << bits({1, 1, 1, 1, 1, 1, 1})
                                << SectionSet {Section::windows_core, Section::browser_data, Section::recycle_bin};
    QTest::newRow("one file out") << QList<QStringList> {temp_path({"a", "x.log"})} << bits({1, 0, 1, 1, 1, 1, 1})
                                  << SectionSet {Section::windows_core, Section::browser_data, Section::recycle_bin};
    QTest::newRow("a section and the step out")
        << QList<QStringList> {{browsers}, {recycle}} << bits({1, 1, 1, 1, 1, 0, 0}) << SectionSet {Section::windows_core};
    QTest::newRow("only the step") << QList<QStringList> {{windows}, {browsers}} << bits({0, 0, 0, 0, 0, 0, 0})
                                   << SectionSet {Section::recycle_bin};
}

void ReviewTests::plan_holds_exactly_the_ticked()
{
    QFETCH(QList<QStringList>, unticked);
    ReviewModel model(make_review(), italian_texts());
    for (const QStringList& path : unticked)
        set_state(model, find_row(model, path), Qt::Unchecked);
    const CleanPlan plan = model.plan();
    QTEST(plan.chosen, "chosen");
    QTEST(plan.sections, "sections");
    QCOMPARE(plan.files->size(), 7u);
}

void ReviewTests::footer_follows_the_ticks()
{
    AppRig rig;
    SovexApp& app = *rig.app;
    app.runs().show_report(ScanReport {}, {}, std::make_shared<const ScanReview>(make_review()));
    ReviewWindow* window = open_review(app);
    QVERIFY(window && window->model());
    QCOMPARE(window->windowTitle(), it("review_title"));
    QCOMPARE(window->footer()->text(), it("review_selected", {{"count", 7}, {"size", format_bytes(1980)}}));
    ReviewModel& model = *window->model();
    set_state(model, find_row(model, temp_path({})), Qt::Unchecked);
    QCOMPARE(window->footer()->text(), it("review_selected", {{"count", 3}, {"size", format_bytes(1030)}}));
    // The tree is the model's, with rows all one height.
    QCOMPARE(window->tree()->model(), &model);
    QVERIFY(window->tree()->uniformRowHeights());
    // A click on a column's header sorts every level by it.
    QHeaderView* header = window->tree()->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(ReviewModel::NAME) + 10, header->height() / 2));
    QCOMPARE(header->sortIndicatorSection(), int(ReviewModel::NAME));
    QStringList sorted = names_below(model, {});
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    if (header->sortIndicatorOrder() == Qt::DescendingOrder)
        std::reverse(sorted.begin(), sorted.end());
    QCOMPARE(names_below(model, {}), sorted);
    QCOMPARE(names_below(model, find_row(model, {temp_path({})[0]})).size(), 2);
    // The filter box filters once typing pauses.
    QTest::keyClicks(window->filter_box(), QStringLiteral("c1"));
    SOVEX_TRY_COMPARE(model.rowCount(), 2);
    // Nothing ticked: nothing is asked, and the user is told.
    set_state(model, find_row(model, {it("section_recycle_bin")}), Qt::Unchecked);
    window->filter_box()->clear();
    SOVEX_TRY_COMPARE(model.rowCount(), 3);
    for (const QString& name : names_below(model, {}))
        set_state(model, find_row(model, {name}), Qt::Unchecked);
    window->clean_chosen();
    QVERIFY(rig.dialogs.questions.isEmpty());
    QCOMPARE(rig.dialogs.infos, QStringList {it("review_nothing")});
    QVERIFY(window->isVisible());
}

// A pruned cookie database lists its sites, most cookies first, each with a
// tick; the ticks reach the plan, the filter and the rows above as files do.
void ReviewTests::cookie_sites_are_ticked_one_by_one()
{
    ReviewModel model(make_review(false, true), italian_texts());
    const QModelIndex jar = find_row(model, {browsers_row(), QStringLiteral("Chrome Cookies")});
    QVERIFY(jar.isValid());
    QCOMPARE(names_below(model, jar), (QStringList {"b.com", "c.org", "a.com"}));
    QCOMPARE(model.index(0, ReviewModel::FILES, jar).data().toString(), it("review_cookie_count", {{"count", 5}}));
    QCOMPARE(jar.siblingAtColumn(ReviewModel::FILES).data().toString(), it("review_site_count", {{"count", 3}}));
    QVERIFY(jar.siblingAtColumn(ReviewModel::SIZE).data().toString().isEmpty());  // the database stays: no bytes
    QCOMPARE(model.total_sites(), 3u);
    QCOMPARE(model.plan().chosen_sites, bits({1, 1, 1}));

    set_state(model, find_row(model, {browsers_row(), QStringLiteral("Chrome Cookies"), QStringLiteral("b.com")}),
              Qt::Unchecked);
    QCOMPARE(state_of(jar), Qt::PartiallyChecked);
    QCOMPARE(state_of(find_row(model, {browsers_row()})), Qt::PartiallyChecked);
    QCOMPARE(model.chosen().sites, 2u);
    QCOMPARE(model.plan().chosen_sites, bits({1, 0, 1}));
    QCOMPARE(model.plan().chosen, bits({1, 1, 1, 1, 1, 1, 1}));

    // Filtered, the database's tick takes only the sites shown.
    model.set_filter(QStringLiteral(".ORG"));
    QCOMPARE(names_below(model, find_row(model, {browsers_row(), QStringLiteral("Chrome Cookies")})),
             QStringList {"c.org"});
    set_state(model, find_row(model, {browsers_row(), QStringLiteral("Chrome Cookies")}), Qt::Unchecked);
    model.set_filter({});
    QCOMPARE(model.plan().chosen_sites, bits({1, 0, 0}));

    // The sites alone keep the section in the plan; none ticked, it leaves.
    set_state(model, find_row(model, {browsers_row(), QStringLiteral("Cache")}), Qt::Unchecked);
    QVERIFY(model.plan().sections.contains(Section::browser_data));
    set_state(model, find_row(model, {browsers_row(), QStringLiteral("Chrome Cookies"), QStringLiteral("a.com")}),
              Qt::Unchecked);
    QCOMPARE(state_of(find_row(model, {browsers_row()})), Qt::Unchecked);
    QVERIFY(!model.plan().sections.contains(Section::browser_data));
    set_state(model, find_row(model, {browsers_row()}), Qt::Checked);
    QCOMPARE(model.plan().chosen_sites, bits({1, 1, 1}));
}

// With a keep list, a real scan of a Chromium profile lists the sites whose
// cookies would go; an unticked one stays, and the question and the
// summary say what went.
void ReviewTests::clean_takes_only_the_ticked_sites_cookies()
{
    AppRig rig;
    const std::filesystem::path jar = rig.sandbox.path("local/Google/Chrome/User Data/Default/Cookies");
    sovex::test::make_chromium_cookies(jar, {".bank.example", "news.example", ".ads.example", "ads.example", "x.ads.example"});
    SovexApp& app = *rig.app;
    app.state().settings.set_cookie_keep({"bank.example"});
    app.runs().run_scan_for_sections({Section::browser_data});
    QVERIFY(rig.wait_idle());
    QVERIFY(app.state().run.review_ready().get());
    ReviewWindow* window = open_review(app);
    QVERIFY(window && window->model());
    ReviewModel& model = *window->model();
    const QModelIndex row = find_row(model, {browsers_row(), QStringLiteral("Chrome Cookies")});
    QCOMPARE(names_below(model, row), (QStringList {"ads.example", "news.example", "x.ads.example"}));
    QCOMPARE(window->footer()->text(),
             it("review_selected_cookies", {{"count", 0}, {"size", format_bytes(0)}, {"sites", 3}}));
    set_state(model, find_row(model, {browsers_row(), QStringLiteral("Chrome Cookies"), QStringLiteral("news.example")}),
              Qt::Unchecked);

    rig.dialogs.answers = {true, false};
    window->findChild<QPushButton*>(QStringLiteral("review_clean_button"))->click();
    QVERIFY(rig.wait_idle());
    QVERIFY(!rig.dialogs.questions.isEmpty());
    const QString question = rig.dialogs.questions.front();
    QVERIFY2(question.startsWith(it("review_question_cookies", {{"sites", 2}, {"cookies", 3}})), qPrintable(question));
    QVERIFY(question.contains(it("confirm_browser_sign_in_kept")));
    QCOMPARE(sovex::test::hosts_in(jar), (std::vector<std::string> {".bank.example", "news.example"}));
    const auto& report = std::get<CleanReport>(*app.state().run.current_report().load());
    QCOMPARE(report.removed_cookies, 3u);
    QCOMPARE(report.removed_cookie_sites, 2u);
    QCOMPARE(report.kept_cookie_sites, 2u);
    QVERIFY(app.state().run.summary_text().get().contains(
        it("clean_summary_cookies", {{"removed", 3}, {"sites", 2}, {"kept", 2}, {"kept_sites", 2}})));
}

// After a real scan of the sandbox, "Pulisci selezionati" asks, then removes
// exactly the ticked files; a ticked file changed since the scan stays.
void ReviewTests::clean_selected_removes_exactly_the_ticked()
{
    AppRig rig;
    const auto files = make_fixture(rig.sandbox);
    SovexApp& app = *rig.app;
    app.runs().run_scan_for_sections({Section::windows_core, Section::recycle_bin});
    QVERIFY(rig.wait_idle());
    ReviewWindow* window = open_review(app);
    QVERIFY(window && window->model());
    ReviewModel& model = *window->model();
    QCOMPARE(model.total_files(), std::uint64_t(files.size()));
    // Keep the first file of each folder, and the Recycle Bin.
    std::vector<std::filesystem::path> keep;
    for (const auto& file : files) {
        const std::string name = file.filename().string();
        if (name != "file0.tmp" && name != "cache0.bin")
            continue;
        const auto matches = model.match(model.index(0, 0), Qt::DisplayRole, QString::fromStdString(name), 1,
                                         Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(matches.size(), 1);
        set_state(model, matches.front(), Qt::Unchecked);
        keep.push_back(file);
    }
    set_state(model, find_row(model, {it("section_recycle_bin")}), Qt::Unchecked);
    QCOMPARE(model.chosen().files, std::uint64_t(files.size() - 2));
    // One ticked file grows after the scan: it is no longer what was reviewed.
    const auto changed = rig.sandbox.write_file("tmp/a/file1.tmp", std::string(999, 'z'));
    keep.push_back(changed);

    rig.dialogs.answers = {true, false};
    window->findChild<QPushButton*>(QStringLiteral("review_clean_button"))->click();
    QVERIFY(rig.wait_idle());
    QCOMPARE(rig.dialogs.questions.size(), 2);  // the clean's, then the support offer
    // Two files of 100 bytes and two of 50 were ticked.
    QVERIFY2(rig.dialogs.questions.front().startsWith(
                 it("review_question", {{"count", 4}, {"size", format_bytes(300)}}) + QStringLiteral("\n\n")),
             qPrintable(rig.dialogs.questions.front()));
    QVERIFY(!rig.dialogs.questions.front().contains(it("confirm_recycle")));
    for (const auto& file : files) {
        const bool stays = std::find(keep.begin(), keep.end(), file) != keep.end();
        QVERIFY2(std::filesystem::exists(file) == stays, file.string().c_str());
    }
    QCOMPARE(rig.platform.recycle_calls.load(), 0);
    const auto& report = std::get<CleanReport>(*app.state().run.current_report().load());
    QCOMPARE(report.removed_files, std::uint64_t(files.size() - 3));
    QCOMPARE(report.changed_files, 1u);
    // The file left is listed with its reason, and the text export carries it
    // between the report's keys and the activity log.
    QCOMPARE(report.left_files.size(), 1u);
    QCOMPARE(report.left_files.front().reason, LeftReason::changed);
    QCOMPARE(std::filesystem::path(report.left_files.front().path), changed);
    QCOMPARE(report.left_files_unlisted, 0u);
    const std::vector<std::string> lines = app.exporter().report_lines();
    const auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
    const auto heading = at(it_text("left_files_title", {}) + ":");
    const auto entry = at("  " + it_text("left_reason_changed", {}) + ": " + report.left_files.front().path);
    QVERIFY(heading < entry && entry < at(it_text("activity_log", {})));
    QVERIFY(std::find(lines.begin(), lines.end(), "left_files_listed: 1") != lines.end());
    QVERIFY(app.state().run.summary_text().get().contains(it("clean_summary_changed", {{"count", 1}})));
    QVERIFY(!app.state().run.review_ready().get());
    QVERIFY(!app.windows().window(SecondaryKind::review));
}

// The report card's button and the menu entry follow the current report;
// the card's chart shows the bytes per section of the scan.
void ReviewTests::review_reached_after_a_scan_with_files()
{
    AppRig rig;
    SovexApp& app = *rig.app;
    auto* button = app.window().findChild<QPushButton*>(QStringLiteral("review_button"));
    auto* chart = app.window().findChild<SpaceChart*>(QStringLiteral("summary_chart"));
    QVERIFY(button && chart);
    QAction* entry = nullptr;
    for (QAction* menu : app.window().menuBar()->actions()) {
        for (QAction* action : menu->menu()->actions()) {
            if (action->text() == QStringLiteral("Dettagli analisi"))
                entry = action;
        }
    }
    QVERIFY(entry);
    const auto reachable = [&] { return button->isEnabled() && entry->isEnabled(); };
    QVERIFY(!reachable());
    // A scan that found nothing has nothing to review.
    app.runs().run_scan_for_sections({Section::windows_core});
    QVERIFY(rig.wait_idle());
    QCoreApplication::processEvents();
    QVERIFY(!reachable());
    QVERIFY(chart->shown_rows().empty());

    make_fixture(rig.sandbox);
    app.runs().run_scan_for_sections({Section::windows_core});
    QVERIFY(rig.wait_idle());
    SOVEX_TRY_VERIFY(reachable());
    QString windows = it("section_windows_core");
    windows[0] = windows[0].toUpper();
    QCOMPARE(chart->shown_rows(), (SpaceRows {{windows, 450}}));
    button->click();
    QPointer<QWidget> review = app.windows().window(SecondaryKind::review);
    QVERIFY(review);
    QCOMPARE(review->findChild<SpaceChart*>()->shown_rows().size(), 2u);

    // A newer run replaces what was reviewed: the old review closes rather
    // than offer files of a scan that is no longer the last one.
    app.runs().run_scan_for_sections({Section::windows_core});
    QVERIFY(rig.wait_idle());
    SOVEX_TRY_VERIFY(!review || !review->isVisible());
}

void ReviewTests::chart_sums_what_does_not_fit()
{
    SpaceChart chart(nullptr, 3);
    chart.set_rest_label(QStringLiteral("Altri ({count})"));
    chart.set_rows({{"a", 5}, {"b", 40}, {"c", 7}, {"d", 1}, {"e", 30}});
    QCOMPARE(chart.shown_rows(), (SpaceRows {{"b", 40}, {"e", 30}, {"Altri (3)", 13}}));
    chart.set_rows({{"x", 2}, {"y", 3}});
    QCOMPARE(chart.shown_rows(), (SpaceRows {{"y", 3}, {"x", 2}}));
    QVERIFY(chart.sizeHint().height() > 0);
}

// The sizes' column fits the widest size: "999.9 GB" is painted whole.
void ReviewTests::chart_sizes_are_not_clipped()
{
    SpaceChart chart(nullptr, 3);
    const auto gb = std::uint64_t(1) << 30;
    const std::uint64_t widest = 999 * gb + 9 * gb / 10 + gb / 100;
    QCOMPARE(format_bytes(widest), std::string("999.9 GB"));
    for (const SpaceRows& rows : {SpaceRows {{"a", widest}}, SpaceRows {{"a", 268 * 1024 * 1024}, {"b", 5}}}) {
        chart.set_rows(rows);
        for (const SpaceRow& row : rows) {
            const int text = chart.fontMetrics().horizontalAdvance(QString::fromStdString(format_bytes(row.bytes)));
            QVERIFY2(chart.size_column_width() > text, qPrintable(row.label));
        }
    }
}

QTEST_MAIN(ReviewTests)
#include "review_tests.moc"

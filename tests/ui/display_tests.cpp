// The pieces behind the main window's displays: progress arithmetic, logo
// scaling, wheel steps, bound values, the ordered step queue and the log view.
#include "ui/run/hand_over.hpp"
#include "ui/run/log_queue.hpp"
#include "ui/run/progress_display.hpp"
#include "ui/run/step_queue.hpp"
#include "ui/widgets/bound_value.hpp"
#include "ui/widgets/log_view.hpp"
#include "ui/widgets/logo.hpp"
#include "ui/widgets/wheel.hpp"

#include "sandbox.hpp"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTest>

#include "wait.hpp"

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace sovex;
using namespace sovex::ui;

Q_DECLARE_METATYPE(std::optional<double>)

class DisplayTests final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void progress_data();
    void progress();
    void detail_truncation_data();
    void detail_truncation();
    void logo_scale_data();
    void logo_scale();
    void logo_fallbacks();
    void wheel_steps_table_data();
    void wheel_steps_table();
    void bound_values_outlive_widgets();
    void log_line_form();
    void hand_over_wakes_once_per_spell_data();
    void hand_over_wakes_once_per_spell();
    void step_pump_merges_progress_data();
    void step_pump_merges_progress();
    void step_pump_keeps_order_across_threads();
    void step_pump_spreads_work_over_frames();
    void log_view_keeps_the_newest_lines();
    void log_view_follows_unless_scrolled_up_data();
    void log_view_follows_unless_scrolled_up();
    void step_pump_shutdown_drops_steps();
};

// The arithmetic is the shared one (tests/core/progress_text_tests.cpp); these
// rows check what the window builds on it: the texts, the clamped counter.
void DisplayTests::progress_data()
{
    QTest::addColumn<qint64>("current");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<std::optional<double>>("elapsed");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<QString>("eta");

    const std::optional<double> none;
    QTest::newRow("nothing to do") << qint64(0) << qint64(0) << none << "0%" << "0 / 0" << "ETA --";
    QTest::newRow("above total") << qint64(5) << qint64(4) << std::optional(9.0) << "125%" << "4 / 4"
                                 << "ETA 00:00";
    QTest::newRow("10 s for 25 of 100") << qint64(25) << qint64(100) << std::optional(10.0) << "25%"
                                        << "25 / 100" << "ETA 00:30";
    QTest::newRow("negative total") << qint64(3) << qint64(-1) << none << "0%" << "0 / -1" << "ETA --";
}

void DisplayTests::progress()
{
    QFETCH(qint64, current);
    QFETCH(qint64, total);
    QFETCH(std::optional<double>, elapsed);
    const ProgressDisplay shown = compute_progress(current, total, QString(), elapsed);
    QTEST(shown.percent_text, "percent");
    QTEST(shown.counter_text, "counter");
    QTEST(shown.eta_text, "eta");
    QVERIFY(!shown.detail.has_value());
}

// The shortening itself is the shared one; here, that a QString's surrogate
// pairs reach it and come back as one character each.
void DisplayTests::detail_truncation_data()
{
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("shown");

    const QString folder = QString::fromUcs4(U"\U0001F4C1", 1);
    QTest::newRow("110 astral whole") << folder.repeated(110) << folder.repeated(110);
    QTest::newRow("111 astral cut") << folder.repeated(111) << QStringLiteral("...") + folder.repeated(107);
}

void DisplayTests::detail_truncation()
{
    QFETCH(QString, detail);
    const ProgressDisplay shown = compute_progress(1, 2, detail, std::nullopt);
    QVERIFY(shown.detail.has_value());
    QTEST(*shown.detail, "shown");
    QVERIFY(shown.detail->toUcs4().size() <= DETAIL_MAX_CHARS);
}

void DisplayTests::logo_scale_data()
{
    QTest::addColumn<QSize>("original");
    QTest::addColumn<QSize>("scaled");
    QTest::newRow("wide") << QSize(1000, 250) << QSize(440, 110);
    QTest::newRow("small is enlarged") << QSize(200, 50) << QSize(440, 110);
    QTest::newRow("square") << QSize(512, 512) << QSize(112, 112);
    QTest::newRow("height bound by width") << QSize(880, 120) << QSize(440, 60);
    QTest::newRow("exact box") << QSize(440, 112) << QSize(440, 112);
}

void DisplayTests::logo_scale()
{
    QFETCH(QSize, original);
    QTEST(logo_scaled_size(original), "scaled");
}

void DisplayTests::logo_fallbacks()
{
    sovex::test::Sandbox sandbox;
    QLabel label;

    QImage picture(1000, 250, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    const auto file = sandbox.path("logo.png");
    QVERIFY(picture.save(QString::fromStdString(file.string()), "PNG"));
    const QPixmap photo = load_logo(&label, file);
    QCOMPARE(photo.size(), QSize(440, 110));
    QCOMPARE(label.pixmap().size(), QSize(440, 110));

    QVERIFY(load_logo(&label, sandbox.path("missing.png")).isNull());
    QCOMPARE(label.text(), QStringLiteral("QUENDAL"));
    QVERIFY(label.pixmap().isNull());

    sandbox.write_file("broken.png", "not an image");
    QVERIFY(load_logo(&label, sandbox.path("broken.png")).isNull());
    QCOMPARE(label.text(), QStringLiteral("QUENDAL"));

    // Without any image loader the area stays empty: no picture, no text.
    QVERIFY(load_logo(&label, file, false).isNull());
    QVERIFY(label.text().isEmpty());
    QVERIFY(label.pixmap().isNull());
}

void DisplayTests::wheel_steps_table_data()
{
    // Each event's angle and pixel delta in turn; a notch is 60 pixels here.
    QTest::addColumn<QList<QPoint>>("events");
    QTest::addColumn<QList<int>>("moves");
    const auto angle = [](int y) { return QPoint(0, y); };
    QTest::newRow("one notch up") << QList<QPoint> {angle(120), {}} << QList<int> {-60};
    QTest::newRow("two notches down") << QList<QPoint> {angle(-240), {}} << QList<int> {120};
    QTest::newRow("quarter notches add up") << QList<QPoint> {angle(-30), {}, angle(-30), {}, angle(-30), {}, angle(-30), {}}
                                            << QList<int> {15, 15, 15, 15};
    // 7.5 pixels each: the half pixels are kept until they make a whole one.
    QTest::newRow("fractions kept") << QList<QPoint> {angle(15), {}, angle(15), {}, angle(15), {}}
                                    << QList<int> {-7, -8, -7};
    // Half a pixel down kept, then a pixel up: up one, not half.
    QTest::newRow("a turn back drops the rest") << QList<QPoint> {angle(-1), {}, angle(2), {}} << QList<int> {0, -1};
    QTest::newRow("pixels win over the angle") << QList<QPoint> {angle(-120), QPoint(0, -5)} << QList<int> {5};
    QTest::newRow("sideways only") << QList<QPoint> {QPoint(120, 0), QPoint(9, 0)} << QList<int> {0};
}

void DisplayTests::wheel_steps_table()
{
    QFETCH(QList<QPoint>, events);
    QFETCH(QList<int>, moves);
    WheelAccumulator wheel;
    QList<int> moved;
    for (qsizetype i = 0; i + 1 < events.size(); i += 2)
        moved << wheel.take(events[i], events[i + 1], 60);
    QCOMPARE(moved, moves);
}

void DisplayTests::bound_values_outlive_widgets()
{
    BoundText text(QStringLiteral("first"));
    auto old_label = std::make_unique<QLabel>();
    bind_label(old_label.get(), text);
    QCOMPARE(old_label->text(), QStringLiteral("first"));
    text.set(QStringLiteral("second"));
    QCOMPARE(text.get(), QStringLiteral("second"));
    SOVEX_TRY_COMPARE(old_label->text(), QStringLiteral("second"));

    // A rebuild destroys the widget; the value lives on and binds anew.
    old_label.reset();
    text.set(QStringLiteral("third"));
    QLabel new_label;
    QLabel other_label;
    bind_label(&new_label, text);
    bind_label(&other_label, text);
    QCOMPARE(new_label.text(), QStringLiteral("third"));
    text.set(QStringLiteral("fifth"));
    text.set(QStringLiteral("fourth"));
    SOVEX_TRY_COMPARE(new_label.text(), QStringLiteral("fourth"));
    SOVEX_TRY_COMPARE(other_label.text(), QStringLiteral("fourth"));

    BoundFlag flag(true);
    QCheckBox box;
    bind_check_box(&box, flag);
    QVERIFY(box.isChecked());
    box.setChecked(false);
    QCOMPARE(flag.get(), false);
    flag.set(true);
    QVERIFY(box.isChecked());
}

void DisplayTests::log_line_form()
{
    QCOMPARE(format_log_line(QTime(9, 5, 7), "Pulizia avviata."), std::string("[09:05:07] Pulizia avviata."));

    std::deque<std::string> history;
    for (int i = 1; i <= 401; ++i)
        append_history(history, std::to_string(i));
    QCOMPARE(history.size(), ACTIVITY_LOG_LINES);
    QCOMPARE(history.front(), std::string("2"));
    QCOMPARE(history.back(), std::string("401"));
}

namespace {

// What the progress strip keeps of the steps applied to it, as update_progress
// does: an empty detail leaves the one shown before.
struct Strip {
    std::int64_t current = -1;
    std::string status;
    std::string detail;

    void apply(const ProgressStep& step)
    {
        current = step.current;
        status = step.status;
        if (!step.detail.empty())
            detail = step.detail;
    }
    bool operator==(const Strip&) const = default;
};

}  // namespace

// Progress steps posted one behind another reach the strip as one, which
// leaves it as applying each would; every other step keeps its place.
// "3:c" is a progress step (current 3, detail c), "x" any other step.
void DisplayTests::hand_over_wakes_once_per_spell_data()
{
    // p<n> pushes n, u<n> pushes n urgently, m<n> pushes n merging into a
    // waiting odd number, t takes two, a takes all, s settles, k clears the
    // waker, c closes. A wake shows as "w", an urgent one as "W".
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("wakes");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QString>("left");

    QTest::newRow("one wake per spell") << "p1 p2 p3 a" << "w" << "1 2 3" << "";
    QTest::newRow("urgent wakes within a spell") << "p1 p2 u3 u4 a" << "w W W" << "1 2 3 4" << "";
    QTest::newRow("settling with items waiting keeps the spell") << "p1 s p2 t" << "w" << "1 2" << "";
    QTest::newRow("settling empty starts a new spell") << "p1 a s p2 a" << "w w" << "1 2" << "";
    QTest::newRow("slices keep order") << "p1 p2 p3 p4 p5 t t" << "w" << "1 2 3 4" << "5";
    QTest::newRow("merged items take no place") << "p1 m3 m5 p2 m4 p7 m9 a" << "w" << "5 2 4 9" << "";
    QTest::newRow("nothing to merge into") << "m3 p1 a" << "w" << "3 1" << "";
    QTest::newRow("a cleared waker wakes no one") << "k p1 u2 a" << "" << "1 2" << "";
    QTest::newRow("closed drops what waits and what comes") << "p1 c p2 u3 a" << "w" << "" << "";
}

void DisplayTests::hand_over_wakes_once_per_spell()
{
    QFETCH(QString, script);
    QFETCH(QString, wakes);
    QFETCH(QString, taken);
    QFETCH(QString, left);
    HandOver<int> queue;
    QStringList woken;
    queue.set_waker([&woken](bool urgent) { woken << (urgent ? QStringLiteral("W") : QStringLiteral("w")); });
    const auto odd_merge = [](int& waiting, int& item) {
        if (waiting % 2 == 0)
            return false;
        waiting = item;
        return true;
    };
    std::deque<int> out;
    for (const QString& token : script.split(QLatin1Char(' '))) {
        const int value = token.mid(1).toInt();
        switch (token.front().toLatin1()) {
        case 'p': queue.push(value); break;
        case 'u': queue.push(value, true); break;
        case 'm': queue.push(value, false, odd_merge); break;
        case 't': queue.take(out, 2); break;
        case 'a':
            for (int item : queue.take_all().items)
                out.push_back(item);
            break;
        case 's': queue.settle(); break;
        case 'k': queue.clear_waker(); break;
        case 'c': queue.close(); break;
        default: QFAIL(qPrintable(token));
        }
    }
    const auto joined = [](const std::deque<int>& items) {
        QStringList texts;
        for (int item : items)
            texts << QString::number(item);
        return texts.join(QLatin1Char(' '));
    };
    QCOMPARE(woken.join(QLatin1Char(' ')), wakes);
    QCOMPARE(joined(out), taken);
    QCOMPARE(joined(queue.take_all().items), left);
}

void DisplayTests::step_pump_merges_progress_data()
{
    QTest::addColumn<QString>("posted");
    QTest::addColumn<QString>("applied");
    QTest::newRow("a run of progress") << "1:a 2:b 3:c" << "3:c";
    QTest::newRow("empty detail keeps the earlier") << "1:a 2 3" << "3:a";
    QTest::newRow("other steps keep their place") << "1:a x 2:b 3 y 4:c" << "1:a x 3:b y 4:c";
    QTest::newRow("other steps never merge") << "x y 1 z z" << "x y 1: z z";
    QTest::newRow("run end after progress") << "x 1:a 2 end" << "x 2:a end";
}

void DisplayTests::step_pump_merges_progress()
{
    QFETCH(QString, posted);
    QFETCH(QString, applied);
    auto queue = std::make_shared<StepQueue>();
    QStringList trace;
    Strip merged, each;
    StepPump pump(queue, [&](const ProgressStep& step) {
        merged.apply(step);
        trace << QString::number(step.current) + QLatin1Char(':') + QString::fromStdString(step.detail);
    });
    for (const QString& token : posted.split(QLatin1Char(' '))) {
        if (token.front().isDigit()) {
            const QStringList parts = token.split(QLatin1Char(':'));
            const ProgressStep step {parts[0].toLongLong(), 10, "status " + parts[0].toStdString(),
                                     parts.size() > 1 ? parts[1].toStdString() : std::string()};
            each.apply(step);
            queue->post(step);
        } else {
            queue->post(std::function<void()>([&trace, token] { trace << token; }));
        }
    }
    SOVEX_TRY_VERIFY(pump.idle());
    QCOMPARE(trace.join(QLatin1Char(' ')), applied);
    QVERIFY(merged == each);
}

// A worker posting as fast as it can: the strip sees rising values ending on
// the last, and each other step runs after exactly the progress before it.
void DisplayTests::step_pump_keeps_order_across_threads()
{
    auto queue = std::make_shared<StepQueue>();
    Strip strip;
    std::vector<std::int64_t> seen;
    int out_of_place = 0;
    int checkpoints = 0;
    bool finished = false;
    StepPump pump(queue, [&](const ProgressStep& step) {
        strip.apply(step);
        seen.push_back(step.current);
    });

    const std::int64_t count = 20000;
    std::thread worker([&, queue] {
        for (std::int64_t i = 1; i <= count; ++i) {
            queue->post(ProgressStep {i, count, "status", i % 3 ? std::to_string(i) : std::string()});
            if (i % 1000 == 0) {
                queue->post(std::function<void()>([&, i] {
                    ++checkpoints;
                    // Every third step has no detail: the one before shows.
                    if (strip.current != i || strip.detail != std::to_string(i % 3 ? i : i - 1))
                        ++out_of_place;
                }));
            }
        }
        // The last step wakes the interface at once, still behind all the others.
        queue->post_last(std::function<void()>([&] { finished = true; }));
    });
    SOVEX_TRY_VERIFY(finished);
    worker.join();
    QCOMPARE(checkpoints, int(count / 1000));
    QCOMPARE(out_of_place, 0);
    QVERIFY(std::is_sorted(seen.begin(), seen.end()) && std::adjacent_find(seen.begin(), seen.end()) == seen.end());
    QCOMPARE(strip.current, count);
    QCOMPARE(strip.detail, std::to_string(count % 3 ? count : count - 1));
    SOVEX_TRY_VERIFY(pump.idle());
}

void DisplayTests::step_pump_spreads_work_over_frames()
{
    auto queue = std::make_shared<StepQueue>();
    int applied = 0;
    StepPump pump(queue, [](const ProgressStep&) {});
    for (int i = 0; i < 40; ++i) {
        queue->post(std::function<void()>([&applied] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ++applied;
        }));
    }

    // One frame stops at its budget, leaving the rest to later frames.
    pump.drain_frame();
    QVERIFY(applied > 0);
    QVERIFY2(applied < 40, "one frame applied every step despite its budget");
    QVERIFY(!pump.idle());
    SOVEX_TRY_COMPARE(applied, 40);
    SOVEX_TRY_VERIFY(pump.idle());
}

namespace {

std::deque<std::string> numbered_lines(int first, int count, int width = 0)
{
    std::deque<std::string> lines;
    for (int i = first; i < first + count; ++i) {
        std::string line = "line ";
        line += std::to_string(i);
        line.resize(std::max(line.size(), std::size_t(width)), '.');
        lines.push_back(std::move(line));
    }
    return lines;
}

QString top_line(QPlainTextEdit& view)
{
    return view.cursorForPosition(QPoint(2, 2)).block().text();
}

}  // namespace

// Batches smaller and larger than the bound: the view keeps the newest
// MAX_LINES, in order, its last line the newest; a batch adds at most its
// newest MAX_LINES_PER_BATCH unless told otherwise.
void DisplayTests::log_view_keeps_the_newest_lines()
{
    QPlainTextEdit widget;
    LogView view;
    view.attach(&widget);
    int total = 0;
    for (const int batch : {3000, 6000, 4000, LogView::MAX_LINES + 2000, 1}) {
        view.append(numbered_lines(total + 1, batch), LogView::MAX_LINES);
        total += batch;
        const int kept = std::min(total, LogView::MAX_LINES);
        QCOMPARE(widget.document()->blockCount(), kept);
        QCOMPARE(widget.document()->firstBlock().text(), QStringLiteral("line %1").arg(total - kept + 1));
        QCOMPARE(widget.document()->lastBlock().text(), QStringLiteral("line %1").arg(total));
    }

    // A frame's batch shows its newest lines only.
    widget.clear();
    view.append(numbered_lines(1, 1000));
    QCOMPARE(widget.document()->blockCount(), LogView::MAX_LINES_PER_BATCH);
    QCOMPARE(widget.document()->firstBlock().text(), QStringLiteral("line %1").arg(1001 - LogView::MAX_LINES_PER_BATCH));
    QCOMPARE(widget.document()->lastBlock().text(), QStringLiteral("line 1000"));
}

// At the bottom the view shows each new line; scrolled up it holds the line
// the reader is on, even while the oldest lines go; back at the bottom it
// follows again.
void DisplayTests::log_view_follows_unless_scrolled_up_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<bool>("scrolled_up");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("width");
    QTest::newRow("at the bottom") << 200 << false << 50 << 0;
    QTest::newRow("at the bottom, full") << LogView::MAX_LINES << false << 300 << 0;
    QTest::newRow("scrolled up") << 200 << true << 50 << 0;
    QTest::newRow("scrolled up, oldest dropped") << LogView::MAX_LINES << true << 300 << 0;
    QTest::newRow("scrolled up, wrapped lines dropped") << 2000 << true << LogView::MAX_LINES - 1000 << 150;
}

void DisplayTests::log_view_follows_unless_scrolled_up()
{
    QFETCH(int, before);
    QFETCH(bool, scrolled_up);
    QFETCH(int, added);
    QFETCH(int, width);
    QPlainTextEdit widget;
    widget.setReadOnly(true);
    widget.resize(400, 200);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    LogView view;
    view.attach(&widget);
    view.append(numbered_lines(1, before, width), LogView::MAX_LINES);
    QScrollBar& bar = *widget.verticalScrollBar();
    QCOMPARE(bar.value(), bar.maximum());

    if (scrolled_up)
        bar.setValue(bar.maximum() - bar.maximum() / 10);
    const QString reading = top_line(widget);
    view.append(numbered_lines(before + 1, added, width), LogView::MAX_LINES);
    const QString newest = QStringLiteral("line %1").arg(before + added);
    if (scrolled_up) {
        QCOMPARE(top_line(widget), reading);
        QVERIFY(bar.value() < bar.maximum());
    } else {
        QCOMPARE(bar.value(), bar.maximum());
        QVERIFY(widget.cursorForPosition(QPoint(2, widget.viewport()->height() - 2)).block().text().startsWith(newest));
    }

    // Back at the bottom, the next line shows.
    bar.setValue(bar.maximum());
    view.append(numbered_lines(before + added + 1, 1), LogView::MAX_LINES);
    QCOMPARE(bar.value(), bar.maximum());
    QCOMPARE(widget.cursorForPosition(QPoint(2, widget.viewport()->height() - 2)).block().text(),
             QStringLiteral("line %1").arg(before + added + 1));
}

void DisplayTests::step_pump_shutdown_drops_steps()
{
    auto queue = std::make_shared<StepQueue>();
    int applied = 0;
    auto pump = std::make_unique<StepPump>(queue, [&applied](const ProgressStep&) { ++applied; });
    queue->post(ProgressStep {});
    pump->shutdown();
    queue->post(ProgressStep {});
    // A wake-up would arrive as a posted call: none may apply a step.
    QCoreApplication::processEvents();
    QCOMPARE(applied, 0);
    // Posting after the pump is gone reaches no one.
    pump.reset();
    queue->post(ProgressStep {});
    QCoreApplication::processEvents();
    QCOMPARE(applied, 0);
}

QTEST_MAIN(DisplayTests)
#include "display_tests.moc"

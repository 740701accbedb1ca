/*
 * Holds the main window's state and keeps it current from two queues. Log lines go through
 * log_queue, which a timer drains into the history and the log view, while progress steps go
 * through steps_ and the pump into update_progress, which sets the bound values. The constructor
 * creates the state first, then the pump, the widgets and the timers. shut_down closes the step
 * queue and stops the timers, whether it is reached from closeEvent or from the destructor.
 */
#include "ui/sovex_app.hpp"

#include "support/resources.hpp"
#include "ui/app_constants.hpp"
#include "ui/dialogs.hpp"
#include "ui/palette.hpp"
#include "ui/progress_display.hpp"
#include "ui/qt_text.hpp"
#include "ui/step_queue.hpp"
#include "ui/styles.hpp"
#include "ui/wheel.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

#include <chrono>

namespace sovex::ui {

namespace {

// Sets the configured language inside the initializer list, before the first bound texts are
// translated, and returns the same holder so that the reference member can bind to it.
i18n::LanguageHolder& adopt_language(i18n::LanguageHolder& holder, const Settings& config)
{
    holder.set(settings_language(config));
    return holder;
}

// An unknown code gives the first option's name, so the language list can find the result among
// its entries.
QString display_name_of(std::string_view code)
{
    for (const auto& option : i18n::LANGUAGE_OPTIONS) {
        if (option.code == code)
            return qs(option.display_name);
    }
    return qs(i18n::LANGUAGE_OPTIONS.front().display_name);
}

// update_progress subtracts progress_started_at from this value, so both must be read from the
// same clock.
double wall_clock_seconds()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// Members are initialized in the header's declaration order, whatever the order written here. The
// holder and the log queue must precede the engine, whose callbacks copy those shared pointers
// instead of capturing this, and language must precede the texts that call text(). config_path is
// read by load_config before it is moved into config_path_.
SovexApp::SovexApp(AppServices services)
    : language_holder_(std::make_shared<i18n::LanguageHolder>()),
      log_queue(std::make_shared<LogQueue>()),
      engine(std::make_shared<CleanerEngine>(
          [queue = log_queue](const std::string& message) { queue->enqueue(message); },
          [holder = language_holder_](std::string_view key, const NamedValues& values) {
              return holder->translate(key, values);
          },
          services.platform ? *services.platform : platform::real_platform())),
      current_report(std::make_shared<ReportSlot>()),
      app_config(load_config(services.config_path)),
      language(adopt_language(*language_holder_, app_config)),
      progress_value(0),
      progress_text(QStringLiteral("0%")),
      status_text(text("ready")),
      summary_text(text("no_scan")),
      progress_detail_text(QStringLiteral("In attesa")),
      progress_counter_text(QStringLiteral("0 / 0")),
      progress_eta_text(QStringLiteral("ETA --")),
      language_choice(display_name_of(language.code())),
      platform_(services.platform ? *services.platform : platform::real_platform()),
      own_dialogs_(services.dialogs ? nullptr : std::make_unique<QtDialogs>()),
      dialogs_(services.dialogs ? services.dialogs : own_dialogs_.get()),
      config_path_(std::move(services.config_path)),
      steps_(std::make_shared<StepQueue>())
{
    // Every section starts selected. Each flag lives on the heap, so its address stays the same
    // while the vector grows.
    for (const auto& [code, label] : engine->section_labels)
        section_vars.emplace_back(code, std::make_unique<BoundFlag>(true));

    setWindowTitle(qs(APP_NAME));
    resize(MAIN_WIDTH, MAIN_HEIGHT);
    setMinimumSize(MAIN_MIN_WIDTH, MAIN_MIN_HEIGHT);
    const QIcon icon(qs(platform::path_to_utf8(resource_path("favicon.ico"))));
    // An icon made from a file that cannot be read may still be non-null, so its sizes are checked
    // too.
    if (!icon.isNull() && !icon.availableSizes().isEmpty())
        setWindowIcon(icon);

    pump_ = new StepPump(
        steps_,
        [this](const ProgressStep& step) { update_progress(step.current, step.total, qs(step.status), qs(step.detail)); },
        this);
    wheel_ = new WheelRouter(this);

    configure_styles(*qApp);
    build_menu();
    build_main_window();
    update_system_status();

    // Single shot, because process_log_queue picks the next delay itself and rearms the timer at
    // the end of each tick.
    log_timer_.setSingleShot(true);
    connect(&log_timer_, &QTimer::timeout, this, &SovexApp::process_log_queue);
    log_timer_.start(LOG_PUMP_MS);
    metrics_timer_.setSingleShot(true);
    connect(&metrics_timer_, &QTimer::timeout, this, &SovexApp::schedule_metrics);
    metrics_timer_.start(METRICS_MS);
}

SovexApp::~SovexApp()
{
    shut_down();
}

void SovexApp::shut_down()
{
    if (shut_down_)
        return;
    // Set before the timers stop, since process_log_queue reads it to decide whether to rearm. A
    // second call, as when the destructor follows closeEvent, returns above.
    shut_down_ = true;
    // A worker may still run: it keeps posting into the closed queue, which
    // drops every step, so nothing reaches this object once it is gone.
    pump_->shutdown();
    log_timer_.stop();
    metrics_timer_.stop();
}

void SovexApp::closeEvent(QCloseEvent* event)
{
    // Comes before closed() is emitted, so its receivers find the queue closed and the timers
    // stopped.
    shut_down();
    event->accept();
    Q_EMIT closed();
}

std::string SovexApp::t(std::string_view key, const NamedValues& values) const
{
    return language.translate(key, values);
}

QString SovexApp::text(std::string_view key, const NamedValues& values) const
{
    return qs(t(key, values));
}

void SovexApp::enqueue_log(std::string_view message)
{
    log_queue->enqueue(message);
}

void SovexApp::process_log_queue()
{
    std::vector<std::string> lines;
    log_queue->take(lines, LOG_LINES_PER_EDIT);
    if (!lines.empty()) {
        QString block;
        for (const std::string& line : lines) {
            block += qs(line);
            block += QLatin1Char('\n');
        }
        // Moves the lines away, so it has to follow the loop that builds the block from them. The
        // history receives them even while there is no log widget.
        for (std::string& line : lines)
            append_history(activity_log, std::move(line));
        if (log_widget) {
            // One edit for the whole tick: a cursor edit per line would keep
            // the interface thread busy for seconds during a large cleanup.
            QTextCursor cursor(log_widget->document());
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(block);
            QScrollBar* bar = log_widget->verticalScrollBar();
            bar->setValue(bar->maximum());
        }
    }
    // With lines still waiting, the next tick comes after one frame instead of the usual pause, so
    // a backlog drains in bounded batches.
    if (!shut_down_)
        log_timer_.start(log_queue->empty() ? LOG_PUMP_MS : StepPump::FRAME_MS);
}

void SovexApp::append_report_summary(const QString& summary)
{
    summary_text.set(summary);
}

void SovexApp::update_progress(std::int64_t current, std::int64_t total, const QString& status,
                               const std::optional<QString>& detail)
{
    // Stays empty until a start time is recorded; with a start at 1000.0 and the clock at 1012.5,
    // it is 12.5 seconds.
    std::optional<double> elapsed;
    if (progress_started_at)
        elapsed = wall_clock_seconds() - *progress_started_at;
    const ProgressDisplay shown = compute_progress(current, total, detail.value_or(QString()), elapsed);
    progress_value.set(shown.percent);
    progress_text.set(shown.percent_text);
    status_text.set(status);
    progress_counter_text.set(shown.counter_text);
    // Without a detail to show, the previous detail text stays in place.
    if (shown.detail)
        progress_detail_text.set(*shown.detail);
    progress_eta_text.set(shown.eta_text);
    // No forced repaint: the event loop paints the bound labels within a frame.
}

void SovexApp::set_busy(bool busy)
{
    cleaning = busy;
}

Selection SovexApp::get_selected_sections() const
{
    Selection chosen;
    for (const auto& [code, flag] : section_vars) {
        if (flag->get())
            chosen.push_back(code);
    }
    // With no flag set the caller gets these two codes, so an empty result never signals that
    // nothing was chosen.
    if (chosen.empty())
        return {"windows_core", "recycle_bin"};
    return chosen;
}

void SovexApp::set_all_sections(bool enabled)
{
    for (auto& entry : section_vars)
        entry.second->set(enabled);
}

bool SovexApp::steps_idle() const
{
    return pump_->idle();
}

}  // namespace sovex::ui

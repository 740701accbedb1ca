#include "ui/run_controller.hpp"

#include "ui/dialogs.hpp"
#include "ui/log_pump.hpp"
#include "ui/progress_display.hpp"
#include "ui/qt_text.hpp"
#include "ui/run_summary.hpp"
#include "engine/keyed_error.hpp"
#include "ui/settings_reset.hpp"
#include "ui/step_queue.hpp"

#include <algorithm>
#include <chrono>
#include <exception>

namespace sovex::ui {

double system_wall_clock()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Everything a worker touches, owned jointly with it.
struct RunController::RunContext {
    std::shared_ptr<CleanerEngine> engine;
    std::shared_ptr<ReportSlot> report;
    std::shared_ptr<StepQueue> steps;
    std::shared_ptr<i18n::LanguageHolder> language;
    // The run's filters, read as it starts.
    RunOptions options;
    // Dereferenced only inside posted steps, which run on the interface
    // thread while the controller is alive (shut_down closes the queue).
    RunController* controller = nullptr;

    void post(std::function<void(RunController&)> step, bool last = false) const
    {
        std::function<void()> bound([controller = controller, step = std::move(step)] { step(*controller); });
        if (last)
            steps->post_last(std::move(bound));
        else
            steps->post(std::move(bound));
    }
    Translate translator() const
    {
        return [language = language](std::string_view key, const NamedValues& values) {
            return language->translate(key, values);
        };
    }
    // Stores a finished report and posts what the interface shows of it: its
    // summary, then the run's end (done at 100 %, or stopped where it was).
    // True when the run completed.
    template <typename Record>
    bool finish(Record report, std::string summary, const char* done_key, const char* done_detail,
                std::shared_ptr<const ScanReview> review = nullptr) const
    {
        const bool stopped = report.stopped;
        std::vector<ScanBreakdownEntry> targets = summary_targets(report);
        store_and_show(Report(std::move(report)), qs(summary), std::move(targets), std::move(review));
        if (stopped) {
            post([](RunController& runs) { runs.show_stopped(); });
            return false;
        }
        post([done_key, done_detail](RunController& runs) {
            runs.update_progress(100, 100, runs.state_.text(done_key), QString::fromLatin1(done_detail));
        });
        return true;
    }
    // A scan with files comes with its review; any other report clears the last one.
    void store_and_show(Report report, QString summary, std::vector<ScanBreakdownEntry> targets,
                        std::shared_ptr<const ScanReview> review) const
    {
        SpaceRows space = review ? space_per_section(*review->files, translator()) : SpaceRows {};
        this->report->store(std::move(report));
        post([summary = std::move(summary), targets = std::move(targets), review = std::move(review),
              space = std::move(space)](RunController& runs) mutable {
            runs.state_.summary_text.set(summary);
            runs.state_.summary_targets.set(std::move(targets));
            runs.state_.scan_review.set(review);
            runs.state_.review_ready.set(review != nullptr);
            runs.state_.scan_space.set(std::move(space));
        });
    }
    // Runs `body`; a failure comes back as an error step instead.
    template <typename Body>
    void guarded(const Body& body) const
    {
        std::string failure;
        try {
            body();
        } catch (const KeyedError& error) {
            failure = error.text(translator());
        } catch (const std::exception& error) {
            failure = error.what();
        } catch (...) {
            failure = language->translate("run_unknown_error");
        }
        if (!failure.empty())
            post([failure](RunController& runs) { runs.show_failure(failure); });
    }
};

RunController::RunController(AppState& state, LogPump& log, const platform::Platform& platform, Dialogs& dialogs,
                             WallClock clock, QObject* parent)
    : QObject(parent), state_(state), log_(log), dialogs_(dialogs), clock_(std::move(clock)),
      engine_(std::make_shared<CleanerEngine>(
          [queue = log.queue()](const std::string& message) { queue->enqueue(message); },
          [language = state.language](std::string_view key, const NamedValues& values) {
              return language->translate(key, values);
          },
          platform)),
      steps_(std::make_shared<StepQueue>())
{
    pump_ = new StepPump(
        steps_,
        [this](const ProgressStep& step) { update_progress(step.current, step.total, qs(step.status), qs(step.detail)); },
        this);
}

RunController::~RunController()
{
    shut_down();
}

RunController::RunContext RunController::run_context()
{
    return RunContext {engine_, state_.current_report, steps_, state_.language, {state_.run_filters()}, this};
}

void RunController::start_worker(WorkerBody body)
{
    // The previous worker has posted its last step, so this join is immediate.
    if (worker_.joinable())
        worker_.join();
    engine_->stop_request.clear();
    worker_ = std::jthread([body = std::move(body), context = run_context()] {
        platform::name_current_thread(RUN_THREAD_NAME);
        body(context);
        context.post([](RunController& runs) { runs.finish_run(); }, true);
    });
}

void RunController::finish_run()
{
    // The log view ends on the run's last lines when the run ends.
    log_.process_log_queue();
    state_.run_active.set(false);
}

void RunController::show_failure(const std::string& error)
{
    const QString line = state_.text("run_failed", {{"error", error}});
    state_.status_text.set(line);
    state_.progress_detail_text.set(line);
    // Through the log pump, like every other line of the run.
    engine_->log(utf8(line));
}

void RunController::show_stopped()
{
    // The strip keeps the share that was done.
    state_.status_text.set(state_.text("run_stopped"));
    state_.progress_eta_text.set(QStringLiteral("ETA --"));
}

void RunController::run_scan()
{
    run_scan_for_sections(state_.sections.selected());
}

bool RunController::refuse_empty(SectionSet sections)
{
    if (!sections.empty())
        return false;
    // Nothing chosen starts nothing: a run never widens to sections the user left out.
    dialogs_.information(dialog_parent_, state_.text("no_section"));
    return true;
}

bool RunController::refuse_unusable_settings()
{
    if (!state_.settings_file.problem())
        return false;
    // A scan too: its counts would follow filters the user did not write.
    // Even after a reset the run waits for the user to start it again.
    offer_settings_reset(state_, dialogs_, dialog_parent_);
    return true;
}

void RunController::run_scan_for_sections(SectionSet sections)
{
    if (state_.run_active.get() || shut_down_ || refuse_unusable_settings() || refuse_empty(sections))
        return;
    state_.run_active.set(true);
    state_.progress_started_at = clock_();
    update_progress(0, 100, state_.text("scan_running"), QStringLiteral("Preparazione analisi"));
    start_worker([sections](const RunContext& context) { _scan_worker(context, sections); });
}

void RunController::_scan_worker(const RunContext& context, SectionSet sections)
{
    context.guarded([&] {
        ScanReport report = context.engine->scan(sections, context.options);
        std::shared_ptr<const ScanReview> review;
        if (report.files && report.files->size() > 0)
            review = std::make_shared<const ScanReview>(ScanReview {report.files, sections});
        std::string summary = scan_summary(report, context.translator());
        context.finish(std::move(report), std::move(summary), "scan_done", "Analisi completata", std::move(review));
    });
}

void RunController::run_clean()
{
    run_clean_for_sections(ALL_SECTIONS);
}

void RunController::run_clean_for_sections(SectionSet sections)
{
    if (state_.run_active.get() || shut_down_ || refuse_unusable_settings() || refuse_empty(sections))
        return;
    const auto t = [this](std::string_view key, const NamedValues& values) { return state_.t(key, values); };
    const std::string question = sovex::clean_question(engine_->clean_choice(sections, state_.run_filters()), t);
    ask_and_clean(question, [sections](CleanerEngine& engine, const RunOptions& options,
                                       const ProgressCallback& progress) {
        return engine.clean(sections, options, progress);
    });
}

bool RunController::run_clean_plan(CleanPlan plan)
{
    if (state_.run_active.get() || shut_down_ || !plan.files || refuse_unusable_settings())
        return false;
    const PlanSize size = plan_size(plan);
    const bool extra_step = std::ranges::any_of(ALL_SECTIONS, [&plan](Section section) {
        return has_extra_step(section) && plan.sections.contains(section);
    });
    if (size.files == 0 && !extra_step) {
        dialogs_.information(dialog_parent_, state_.text("review_nothing"));
        return false;
    }
    const auto t = [this](std::string_view key, const NamedValues& values) { return state_.t(key, values); };
    // Asked before the plan moves into the worker's call.
    const std::string question = sovex::plan_question(plan, engine_->catalogue_kind(), t);
    return ask_and_clean(question, [plan = std::move(plan)](CleanerEngine& engine, const RunOptions& options,
                                                             const ProgressCallback& progress) {
        return engine.clean_plan(plan, options, progress);
    });
}

bool RunController::ask_and_clean(const std::string& question, CleanCall clean)
{
    if (!dialogs_.question(dialog_parent_, qs(question)))
        return false;
    // The question ran a nested event loop; the window may have closed meanwhile.
    if (shut_down_ || state_.run_active.get())
        return false;
    state_.run_active.set(true);
    state_.progress_started_at = clock_();
    update_progress(0, 100, state_.text("cleanup_prep"), QStringLiteral("Preparazione pulizia"));
    start_worker([clean = std::move(clean)](const RunContext& context) { _clean_worker(context, clean); });
    return true;
}

void RunController::_clean_worker(const RunContext& context, const CleanCall& clean)
{
    context.guarded([&] {
        const auto progress = [&context](std::uint64_t current, std::uint64_t total, const std::string& status,
                                         const std::string& detail) {
            context.steps->post(ProgressStep {static_cast<std::int64_t>(current), static_cast<std::int64_t>(total),
                                              status, detail});
        };
        CleanReport report = clean(*context.engine, context.options, progress);
        std::string summary = clean_summary(report, context.translator());
        if (context.finish(std::move(report), std::move(summary), "cleanup_done", "Pulizia completata")) {
            context.post([](RunController& runs) {
                if (runs.clean_succeeded)
                    runs.clean_succeeded();
            });
        }
    });
    context.post([](RunController& runs) {
        if (runs.clean_ended)
            runs.clean_ended();
    });
}

void RunController::update_progress(std::int64_t current, std::int64_t total, const QString& status,
                                    const std::optional<QString>& detail)
{
    std::optional<double> elapsed;
    if (state_.progress_started_at)
        elapsed = clock_() - *state_.progress_started_at;
    const ProgressDisplay shown = compute_progress(current, total, detail.value_or(QString()), elapsed);
    state_.progress_value.set(shown.percent);
    state_.progress_text.set(shown.percent_text);
    state_.status_text.set(status);
    state_.progress_counter_text.set(shown.counter_text);
    if (shown.detail)
        state_.progress_detail_text.set(*shown.detail);
    state_.progress_eta_text.set(shown.eta_text);
    // No forced repaint: the event loop paints the bound labels within a frame.
}

void RunController::stop_run()
{
    if (state_.run_active.get())
        engine_->stop_request.request();
}

void RunController::shut_down()
{
    if (shut_down_)
        return;
    shut_down_ = true;
    // Steps posted from now on are dropped: nothing reaches the interface
    // once it is going away.
    pump_->shutdown();
    engine_->stop_request.request();
    if (worker_.joinable())
        worker_.join();
}

bool RunController::idle() const
{
    return !state_.run_active.get() && steps_idle();
}

bool RunController::steps_idle() const
{
    return pump_->idle();
}

}  // namespace sovex::ui

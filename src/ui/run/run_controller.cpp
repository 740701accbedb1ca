/*
 * Runs scans and cleans, one at a time, on a worker thread and brings their results back to the
 * interface thread. Checks and questions come first; then run_active_ is set and start_worker
 * hands the worker a RunContext. The worker reports by posting steps, which run in order on the
 * interface thread, and the last of them, finish_run, clears run_active_ so that another run may
 * start. Shutting down closes the steps first, then asks the engine to stop and joins the worker.
 */
#include "ui/run/run_controller.hpp"

#include "engine/keyed_error.hpp"
#include "schedule/run_record.hpp"
#include "ui/app/fixed_texts.hpp"
#include "ui/app/settings_reset.hpp"
#include "ui/run/log_pump.hpp"
#include "ui/run/progress_display.hpp"
#include "ui/run/run_summary.hpp"
#include "ui/run/step_queue.hpp"
#include "ui/widgets/qt_text.hpp"
#include "ui/windows/dialogs.hpp"

#include <algorithm>
#include <chrono>
#include <exception>
#include <string_view>

namespace sovex::ui {

// Seconds since the system clock's epoch with the fraction kept: 1500 ms comes out as 1.5.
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
    // When empty, record() writes nothing and posts nothing.
    std::filesystem::path history;
    // Dereferenced only inside posted steps, which run on the interface
    // thread while the controller is alive (shut_down closes the queue).
    RunController* controller = nullptr;

    void post(std::function<void(RunController&)> step, bool last = false) const
    {
        // Captures the pointer itself, not this context, because the step may run after the worker
        // has ended and its context is gone.
        std::function<void()> bound([controller = controller, step = std::move(step)] { step(*controller); });
        if (last)
            steps->post_last(std::move(bound));
        else
            steps->post(std::move(bound));
    }
    Translate translator() const
    {
        // The returned function shares ownership of the language, so it does not depend on this
        // context staying alive.
        return [language = language](std::string_view key, const NamedValues& values) {
            return language->translate(key, values);
        };
    }
    // Stores a finished report and posts what the interface shows of it: its
    // summary, then the run's end (done at 100 %, or stopped where it was).
    // True when the run completed.
    template <typename Record>
    bool finish(Record record, std::string summary, const char* done_key, std::string_view done_detail,
                std::shared_ptr<const ScanReview> review = nullptr) const
    {
        // This flag and the targets are read before the record moves into the Report.
        const bool stopped = record.stopped;
        std::vector<ScanBreakdownEntry> targets = summary_targets(record);
        store_and_show(Report(std::move(record)), qs(summary), std::move(targets), std::move(review));
        if (stopped) {
            post([](RunController& runs) { runs.show_stopped(); });
            return false;
        }
        // The step runs after this call has returned and holds only a pointer and a view, so both
        // must refer to text that lives on, as string literals do.
        post([done_key, done_detail](RunController& runs) {
            runs.update_progress(100, 100, runs.state_.text(done_key), qs(done_detail));
        });
        return true;
    }
    // A scan with files comes with its review; any other report clears the last one.
    void store_and_show(Report finished, QString summary, std::vector<ScanBreakdownEntry> targets,
                        std::shared_ptr<const ScanReview> review) const
    {
        // Worked out here on the worker, so the interface thread only receives finished rows.
        // Without a review the rows are empty.
        SpaceRows space = review ? space_per_section(*review->files, translator()) : SpaceRows {};
        // Stored before the step is posted, so the slot is already up to date when show_result
        // runs.
        report->store(std::move(finished));
        post([summary = std::move(summary), targets = std::move(targets), review = std::move(review),
              space = std::move(space)](RunController& runs) mutable {
            runs.show_result(std::move(summary), std::move(targets), std::move(review), std::move(space));
        });
    }
    // Runs `body`; a failure comes back as an error step instead, and its text.
    template <typename Body>
    std::string guarded(const Body& body) const
    {
        // Handed back to the caller as well as shown: the clean puts it in its history entry,
        // while the scan ignores it.
        std::string failure;
        try {
            body();
        } catch (const KeyedError& error) {
            // A keyed error is put into the chosen language; the handler below shows what() as it
            // stands.
            failure = error.text(translator());
        } catch (const std::exception& error) {
            failure = error.what();
        } catch (...) {
            // Something thrown that is no std::exception has no text of its own. It must still be
            // caught, since an exception leaving the thread's function ends the program.
            failure = language->translate("run_unknown_error");
        }
        if (!failure.empty())
            post([failure](RunController& runs) { runs.show_failure(failure); });
        return failure;
    }
    // The clean's line in the history; a line that cannot be written is told in the log.
    void record(const HistoryEntry& entry) const
    {
        if (history.empty())
            return;
        // This append_history takes the path of the history file; it is not the one that keeps the
        // activity log's lines. A non-empty moved_to is tested first because its message carries
        // the error too.
        const HistoryAppend appended = append_history(history, entry);
        if (!appended.moved_to.empty())
            engine->log(language->translate(
                "history_moved", {{"error", appended.error}, {"file", platform::path_to_utf8(appended.moved_to)}}));
        else if (!appended.error.empty())
            engine->log(language->translate("history_not_recorded", {{"error", appended.error}}));
        // Sent even when the append reported an error.
        post([](RunController& runs) { Q_EMIT runs.history_changed(); });
    }
};

// The engine's callbacks hold the log queue and the language by shared pointer and never this
// controller, so they stay valid for as long as anyone holds the engine.
RunController::RunController(AppState& state, LogPump& log, const platform::Platform& platform, Dialogs& dialogs,
                             WallClock clock, std::filesystem::path history, QObject* parent)
    : QObject(parent), state_(state), shown_(state.run), log_(log), dialogs_(dialogs), clock_(std::move(clock)),
      history_(std::move(history)),
      engine_(std::make_shared<CleanerEngine>(
          [queue = log.queue()](const std::string& message) { queue->enqueue(message); },
          [language = state.language](std::string_view key, const NamedValues& values) {
              return language->translate(key, values);
          },
          platform)),
      steps_(std::make_shared<StepQueue>())
{
    // Progress steps come through this callback, while other steps carry their own call, bound in
    // RunContext::post.
    pump_ = new StepPump(
        steps_,
        [this](const ProgressStep& step) { update_progress(step.current, step.total, qs(step.status), qs(step.detail)); },
        this);
    shown_.status_text_.set(state_.text("ready"));
    shown_.summary_text_.set(state_.text("no_scan"));
}

RunController::~RunController()
{
    shut_down();
}

RunController::RunContext RunController::run_context()
{
    // The values must stand in the order of RunContext's fields, as nothing here names them.
    return RunContext {engine_,  shown_.current_report_, steps_, state_.language, {state_.settings.run_filters()},
                       history_, this};
}

void RunController::start_worker(WorkerBody body)
{
    // The previous worker has posted its last step, so this join is immediate.
    if (worker_.joinable())
        worker_.join();
    // Cleared once the old worker has ended and before the new one starts, so an earlier stop
    // cannot halt this run and a later one is not lost.
    engine_->stop_request.clear();
    // run_context() is evaluated in the capture, on the interface thread, so the worker never
    // reads the settings itself.
    worker_ = std::jthread([body = std::move(body), context = run_context()] {
        platform::name_current_thread(RUN_THREAD_NAME);
        body(context);
        // Posted after the body returns, so it comes behind the steps the body posted.
        context.post([](RunController& runs) { runs.finish_run(); }, true);
    });
}

void RunController::finish_run()
{
    // The log view ends on the run's last lines when the run ends.
    log_.process_log_queue();
    // Cleared after the log is drained, so code reacting to the change finds the run's lines
    // already moved.
    shown_.run_active_.set(false);
}

void RunController::run_scan()
{
    run_scan_for_sections(state_.settings.sections.selected());
}

// True means the run must not start and the user has been told; refuse_unusable_settings follows
// the same convention.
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
    if (!state_.settings.file().problem())
        return false;
    // A scan too: its counts would follow filters the user did not write.
    // Even after a reset the run waits for the user to start it again.
    offer_settings_reset(state_, dialogs_, dialog_parent_);
    return true;
}

void RunController::run_scan_for_sections(SectionSet sections)
{
    // The silent checks come first, so no dialog opens during a run or after shutdown. A refusal
    // that opens a dialog also ends the call, so nothing needs checking again afterwards.
    if (shown_.run_active_.get() || shut_down_ || refuse_unusable_settings() || refuse_empty(sections))
        return;
    shown_.run_active_.set(true);
    shown_.progress_started_at_ = clock_();
    update_progress(0, 100, state_.text("scan_running"), qs(fixed::SCAN_PREPARING));
    start_worker([sections](const RunContext& context) { _scan_worker(context, sections); });
}

void RunController::_scan_worker(const RunContext& context, SectionSet sections)
{
    context.guarded([&] {
        ScanReport report = context.engine->scan(sections, context.options);
        std::shared_ptr<const ScanReview> review;
        // Cookie sites count as well as files: a scan with 0 files and 2 sites still gets a
        // review.
        if (report.files && (report.files->size() > 0 || !report.files->cookie_sites().empty()))
            review = std::make_shared<const ScanReview>(ScanReview {report.files, sections});
        // Built while the report is still whole; the next statement moves it away.
        std::string summary = scan_summary(report, context.translator());
        context.finish(std::move(report), std::move(summary), "scan_done", fixed::SCAN_FINISHED, std::move(review));
    });
}

void RunController::run_clean()
{
    // Unlike run_scan, this does not follow the sections selected in the settings.
    run_clean_for_sections(ALL_SECTIONS);
}

void RunController::run_clean_for_sections(SectionSet sections)
{
    if (shown_.run_active_.get() || shut_down_ || refuse_unusable_settings() || refuse_empty(sections))
        return;
    const auto t = [this](std::string_view key, const NamedValues& values) { return state_.t(key, values); };
    const std::string question = sovex::clean_question(engine_->clean_choice(sections, state_.settings.run_filters()), t);
    // Captures only the sections; the engine, options and progress callback are passed in later,
    // on the worker thread.
    ask_and_clean(question, sections, [sections](CleanerEngine& engine, const RunOptions& options,
                                       const ProgressCallback& progress) {
        return engine.clean(sections, options, progress);
    });
}

// Returns true only when a clean has started; a refusal, a plan with nothing to do and a declined
// question all give false.
bool RunController::run_clean_plan(CleanPlan plan)
{
    if (shown_.run_active_.get() || shut_down_ || !plan.files || refuse_unusable_settings())
        return false;
    const PlanSize size = plan_size(plan);
    // A plan with 0 files and 0 cookie sites still has work if one of its sections has an extra
    // step.
    const bool extra_step = std::ranges::any_of(ALL_SECTIONS, [&plan](Section section) {
        return has_extra_step(section) && plan.sections.contains(section);
    });
    if (size.files == 0 && size.cookie_sites == 0 && !extra_step) {
        dialogs_.information(dialog_parent_, state_.text("review_nothing"));
        return false;
    }
    const auto t = [this](std::string_view key, const NamedValues& values) { return state_.t(key, values); };
    // Asked before the plan moves into the worker's call.
    const std::string question = sovex::plan_question(plan, engine_->catalogue_kind(), t);
    // Copied in a statement of its own: the order in which arguments are evaluated is not fixed,
    // so reading it within the call below could find the plan already moved.
    const SectionSet recorded = plan.sections;
    return ask_and_clean(question, recorded, [plan = std::move(plan)](CleanerEngine& engine, const RunOptions& options,
                                                             const ProgressCallback& progress) {
        return engine.clean_plan(plan, options, progress);
    });
}

bool RunController::ask_and_clean(const std::string& question, SectionSet sections, CleanCall clean)
{
    if (!dialogs_.question(dialog_parent_, qs(question)))
        return false;
    // The question ran a nested event loop; the window may have closed meanwhile.
    if (shut_down_ || shown_.run_active_.get())
        return false;
    // Set only after a yes, so declining leaves nothing to undo.
    shown_.run_active_.set(true);
    shown_.progress_started_at_ = clock_();
    update_progress(0, 100, state_.text("cleanup_prep"), qs(fixed::CLEAN_PREPARING));
    start_worker([sections, clean = std::move(clean)](const RunContext& context) {
        _clean_worker(context, sections, clean);
    });
    return true;
}

void RunController::_clean_worker(const RunContext& context, SectionSet sections, const CleanCall& clean)
{
    // Made outside the guarded body, so it is still there to describe a clean that threw.
    const RunRecord record(RunTrigger::manual, sections);
    // Stays empty if the clean throws. Once set, it wins over a later failure, such as one while
    // building the summary, because the clean itself did finish.
    std::optional<HistoryEntry> finished;
    const std::string failure = context.guarded([&] {
        const auto progress = [&context](std::uint64_t current, std::uint64_t total, const std::string& status,
                                         const std::string& detail) {
            context.steps->post(ProgressStep {static_cast<std::int64_t>(current), static_cast<std::int64_t>(total),
                                              status, detail});
        };
        CleanReport report = clean(*context.engine, context.options, progress);
        finished = record.finished(report);
        std::string summary = clean_summary(report, context.translator());
        // A stopped clean returns false here: it sends no clean_succeeded but is still recorded
        // and still sends clean_ended.
        if (context.finish(std::move(report), std::move(summary), "cleanup_done", fixed::CLEAN_FINISHED)) {
            context.post([](RunController& runs) { Q_EMIT runs.clean_succeeded(); });
        }
    });
    context.record(finished ? *finished : record.failed(failure));
    // Reached after a completed, stopped or failed clean alike. It runs before finish_run, so
    // run_active_ is still true when listeners hear of it.
    context.post([](RunController& runs) { Q_EMIT runs.clean_ended(); });
}

void RunController::stop_run()
{
    // Only asks: the run stays active until the worker returns and finish_run is carried out.
    if (shown_.run_active_.get())
        engine_->stop_request.request();
}

void RunController::shut_down()
{
    if (shut_down_)
        return;
    // Set before anything else, so the run methods refuse from here on, as does ask_and_clean when
    // its question returns.
    shut_down_ = true;
    // Steps posted from now on are dropped: nothing reaches the interface
    // once it is going away.
    pump_->shutdown();
    // Must come before the join, which would otherwise wait for the whole run to complete.
    engine_->stop_request.request();
    if (worker_.joinable())
        worker_.join();
}

bool RunController::idle() const
{
    // Both parts are needed: a run at work may have no step waiting, so steps_idle() alone would
    // not show that it is over.
    return !shown_.run_active_.get() && steps_idle();
}

bool RunController::steps_idle() const
{
    return pump_->idle();
}

}  // namespace sovex::ui

#pragma once

#include "engine/cleaner_engine.hpp"
#include "platform/platform.hpp"
#include "ui/app/app_state.hpp"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>


namespace sovex::ui {

class Dialogs;
class LogPump;
class StepPump;
class StepQueue;

// The worker's name in profilers and /proc (at most 15 bytes).
inline constexpr const char* RUN_THREAD_NAME = "sovex-run";

// Wall-clock seconds; tests give their own.
using WallClock = std::function<double()>;
double system_wall_clock();

// Starts and stops the scan and clean runs. A run works on one owned worker
// thread and comes back as ordered steps on the interface thread; at most
// one runs at a time.
class RunController final : public QObject {
    Q_OBJECT
public:
    // Every clean the user starts is recorded in `history` (none when empty).
    RunController(AppState& state, LogPump& log, const platform::Platform& platform, Dialogs& dialogs,
                  WallClock clock, std::filesystem::path history = {}, QObject* parent = nullptr);
    // Stops and joins a run still going on.
    ~RunController() override;

    CleanerEngine& engine() const { return *engine_; }

    void run_scan();
    void run_scan_for_sections(SectionSet sections);
    // All sections, after the question.
    void run_clean();
    void run_clean_for_sections(SectionSet sections);
    // Exactly the ticked files of a reviewed scan, each only while it is
    // still what the scan saw, and the ticked extra steps; after the same
    // question as a clean. False when it did not start: a run goes on,
    // nothing is ticked, or the user said no.
    bool run_clean_plan(CleanPlan plan);

    void update_progress(std::int64_t current, std::int64_t total, const QString& status,
                         const std::optional<QString>& detail = std::nullopt);

    // Asks the run to stop after the file in hand; it ends with what it did.
    void stop_run();
    // Stops the run, waits for its worker and drops the steps it left: the
    // interface is going away.
    void shut_down();
    // No run and no step waiting.
    bool idle() const;
    // No step waiting, whether or not a run goes on.
    bool steps_idle() const;

    // Makes `report` the current one and shows it with `summary`, and with
    // `review` when it is a scan with files, without a list of targets: a
    // run's end for a caller that has a report already (tests, screenshots).
    void show_report(Report report, QString summary, std::shared_ptr<const ScanReview> review = nullptr);
    // The language changed: the status reads "ready" in it, and so does the
    // report card while no report is shown (a report's summary stays in the
    // language it was made in).
    void retranslate();

    // The window the question is asked over.
    void set_dialog_parent(QWidget* parent) { dialog_parent_ = parent; }

Q_SIGNALS:
    // On the interface thread after a completed clean's summary.
    void clean_succeeded();
    // At the end of every clean, completed or not, after clean_succeeded.
    void clean_ended();
    // A clean's line was added to the history.
    void history_changed();

private:
    struct RunContext;
    RunContext run_context();
    using WorkerBody = std::function<void(const RunContext&)>;
    void start_worker(WorkerBody body);
    // What a clean's worker runs: a whole clean or a plan's.
    using CleanCall = std::function<CleanReport(CleanerEngine&, const RunOptions&, const ProgressCallback&)>;
    // Asks `question`; on yes starts the clean on the worker. True when it started.
    // `sections` are what the history records.
    bool ask_and_clean(const std::string& question, SectionSet sections, CleanCall clean);
    void finish_run();
    // The report card's values for a finished run; the report is stored already.
    void show_result(QString summary, std::vector<ScanBreakdownEntry> targets,
                     std::shared_ptr<const ScanReview> review, SpaceRows space);
    void show_failure(const std::string& error);
    void show_stopped();
    // True, after telling the user, when no section is chosen.
    bool refuse_empty(SectionSet sections);
    // True, after offering to reset it, while the settings file cannot be used.
    bool refuse_unusable_settings();
    static void _scan_worker(const RunContext& context, SectionSet sections);
    static void _clean_worker(const RunContext& context, SectionSet sections, const CleanCall& clean);

    AppState& state_;
    // What the runs show: this class is its only writer.
    RunView& shown_;
    LogPump& log_;
    Dialogs& dialogs_;
    const WallClock clock_;
    const std::filesystem::path history_;
    const std::shared_ptr<CleanerEngine> engine_;
    const std::shared_ptr<StepQueue> steps_;
    StepPump* pump_ = nullptr;
    QPointer<QWidget> dialog_parent_;
    std::jthread worker_;
    bool shut_down_ = false;
};

}  // namespace sovex::ui

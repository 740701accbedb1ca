// What a run shows: the run controller's writes to its view, on the
// interface thread (a worker reaches them through posted steps).
#include "ui/run/run_controller.hpp"

#include "ui/run/log_pump.hpp"
#include "ui/run/progress_display.hpp"
#include "ui/run/run_summary.hpp"
#include "ui/widgets/qt_text.hpp"

namespace sovex::ui {

void RunController::show_result(QString summary, std::vector<ScanBreakdownEntry> targets,
                                std::shared_ptr<const ScanReview> review, SpaceRows space)
{
    shown_.summary_text_.set(std::move(summary));
    shown_.summary_targets_.set(std::move(targets));
    const bool ready = review != nullptr;
    shown_.scan_review_.set(std::move(review));
    shown_.review_ready_.set(ready);
    shown_.scan_space_.set(std::move(space));
}

void RunController::show_report(Report report, QString summary, std::shared_ptr<const ScanReview> review)
{
    const auto translate = [this](std::string_view key, const NamedValues& values) { return state_.t(key, values); };
    SpaceRows space = review ? space_per_section(*review->files, translate) : SpaceRows {};
    shown_.current_report_->store(std::move(report));
    show_result(std::move(summary), {}, std::move(review), std::move(space));
}

void RunController::retranslate()
{
    shown_.status_text_.set(state_.text("ready"));
    if (shown_.current_report_->empty())
        shown_.summary_text_.set(state_.text("no_scan"));
}

void RunController::show_failure(const std::string& error)
{
    const QString line = state_.text("run_failed", {{"error", error}});
    shown_.status_text_.set(line);
    shown_.progress_detail_text_.set(line);
    // Through the log pump, like every other line of the run.
    engine_->log(utf8(line));
}

void RunController::show_stopped()
{
    // The strip keeps the share that was done.
    shown_.status_text_.set(state_.text("run_stopped"));
    shown_.progress_eta_text_.set(qs(fixed::NO_ETA));
}

void RunController::update_progress(std::int64_t current, std::int64_t total, const QString& status,
                                    const std::optional<QString>& detail)
{
    std::optional<double> elapsed;
    if (shown_.progress_started_at_)
        elapsed = clock_() - *shown_.progress_started_at_;
    const ProgressDisplay shown = compute_progress(current, total, detail.value_or(QString()), elapsed);
    shown_.progress_value_.set(shown.percent);
    shown_.progress_text_.set(shown.percent_text);
    shown_.status_text_.set(status);
    shown_.progress_counter_text_.set(shown.counter_text);
    if (shown.detail)
        shown_.progress_detail_text_.set(*shown.detail);
    shown_.progress_eta_text_.set(shown.eta_text);
    // No forced repaint: the event loop paints the bound labels within a frame.
}

}  // namespace sovex::ui

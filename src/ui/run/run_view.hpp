#pragma once
// What a run shows. The run controller is its only writer; the windows read
// it and follow the signals of its values.

#include "ui/app/fixed_texts.hpp"
#include "ui/review/scan_review.hpp"
#include "ui/run/report_slot.hpp"
#include "ui/widgets/bound_value.hpp"
#include "ui/widgets/qt_text.hpp"
#include "ui/widgets/space_rows.hpp"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace sovex::ui {

class RunController;

class RunView final {
public:
    // The progress strip and the status bar.
    const BoundNumber& progress_value() const { return progress_value_; }
    const BoundText& progress_text() const { return progress_text_; }
    const BoundText& status_text() const { return status_text_; }
    const BoundText& progress_detail_text() const { return progress_detail_text_; }
    const BoundText& progress_counter_text() const { return progress_counter_text_; }
    const BoundText& progress_eta_text() const { return progress_eta_text_; }
    // Wall-clock seconds at the start of the current run.
    std::optional<double> progress_started_at() const { return progress_started_at_; }
    // True from the start of a scan or a clean until its last step has run.
    const BoundFlag& run_active() const { return run_active_; }

    // The report card and the report behind it, replaced whole by a worker.
    const BoundText& summary_text() const { return summary_text_; }
    // A scan's targets under its headline, the largest first; empty otherwise.
    const BoundValue<std::vector<ScanBreakdownEntry>>& summary_targets() const { return summary_targets_; }
    const ReportSlot& current_report() const { return *current_report_; }
    // When the current report is a scan with files: what its review starts
    // from, and the bytes per section for the report card's chart. Null,
    // false and empty otherwise.
    const BoundValue<std::shared_ptr<const ScanReview>>& scan_review() const { return scan_review_; }
    const BoundFlag& review_ready() const { return review_ready_; }
    const BoundSpaceRows& scan_space() const { return scan_space_; }

private:
    friend class RunController;

    BoundNumber progress_value_ {0};
    BoundText progress_text_ {QStringLiteral("0%")};
    BoundText status_text_;
    BoundText progress_detail_text_ {qs(fixed::WAITING)};
    BoundText progress_counter_text_ {QStringLiteral("0 / 0")};
    BoundText progress_eta_text_ {qs(fixed::NO_ETA)};
    std::optional<double> progress_started_at_;
    BoundFlag run_active_ {false};
    BoundText summary_text_;
    BoundValue<std::vector<ScanBreakdownEntry>> summary_targets_;
    // Shared with the worker, which stores the report it finished.
    const std::shared_ptr<ReportSlot> current_report_ = std::make_shared<ReportSlot>();
    BoundValue<std::shared_ptr<const ScanReview>> scan_review_;
    BoundFlag review_ready_ {false};
    BoundSpaceRows scan_space_;
};

// The machine status lines. The status monitor is their only writer.
class MachineView final {
public:
    const BoundText& admin_text() const { return admin_text_; }
    // Not administrator, on a system that can restart Sovex with the rights.
    const BoundFlag& admin_restart_offered() const { return admin_restart_offered_; }
    const BoundText& disk_text() const { return disk_text_; }
    const BoundText& memory_text() const { return memory_text_; }

private:
    friend class StatusMonitor;

    BoundText admin_text_;
    BoundFlag admin_restart_offered_ {false};
    BoundText disk_text_;
    BoundText memory_text_;
};

}  // namespace sovex::ui

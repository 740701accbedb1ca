#pragma once
// What the interface shows, as plain values: the windows bind to them, the
// run controller and the status monitor write them. No widget lives here.

#include "engine/sections.hpp"
#include "i18n/named_values.hpp"
#include "i18n/texts.hpp"
#include "support/run_filters.hpp"
#include "support/settings_file.hpp"
#include "ui/bound_value.hpp"
#include "ui/fixed_texts.hpp"
#include "ui/qt_text.hpp"
#include "ui/report_slot.hpp"
#include "ui/scan_review.hpp"
#include "ui/space_rows.hpp"

#include <QString>

#include <array>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sovex::ui {

// One check box per section, all ticked at start; they outlive the windows
// that show them.
class SectionChoice final {
public:
    SectionChoice() { set_all(true); }
    // The ticked sections; empty when none is ticked.
    SectionSet selected() const;
    void set_all(bool enabled);
    BoundFlag& flag(Section section) { return flags_[std::size_t(section)]; }

private:
    std::array<BoundFlag, SECTION_COUNT> flags_;
};

class AppState final {
public:
    explicit AppState(std::filesystem::path config_path);

    // Shared with the workers, which translate on their own thread.
    const std::shared_ptr<i18n::LanguageHolder> language;
    // Read once at start. While it has a problem, no run starts and nothing
    // writes it (see settings_reset.hpp).
    SettingsFile settings_file;

    // The text of `key` in the current language, the language read once.
    std::string t(std::string_view key, const NamedValues& values = {}) const;
    QString text(std::string_view key, const NamedValues& values = {}) const;

    // The progress strip and the status bar.
    BoundNumber progress_value {0};
    BoundText progress_text {QStringLiteral("0%")};
    BoundText status_text;
    BoundText progress_detail_text {qs(fixed::WAITING)};
    BoundText progress_counter_text {QStringLiteral("0 / 0")};
    BoundText progress_eta_text {qs(fixed::NO_ETA)};
    // Wall-clock seconds at the start of the current run.
    std::optional<double> progress_started_at;
    // True from the start of a scan or a clean until its last step has run.
    BoundFlag run_active {false};

    // The report card and the report behind it, replaced whole by a worker.
    BoundText summary_text;
    // A scan's targets under its headline, the largest first; empty otherwise.
    BoundValue<std::vector<ScanBreakdownEntry>> summary_targets;
    const std::shared_ptr<ReportSlot> current_report = std::make_shared<ReportSlot>();
    // When the current report is a scan with files: what its review starts
    // from, and the bytes per section for the report card's chart. Null,
    // false and empty otherwise.
    BoundValue<std::shared_ptr<const ScanReview>> scan_review;
    BoundFlag review_ready {false};
    BoundSpaceRows scan_space;
    // The last lines of the activity log, for the export.
    std::deque<std::string> activity_log;

    // Machine status.
    BoundText admin_text;
    // Not administrator, on a system that can restart Sovex with the rights.
    BoundFlag admin_restart_offered {false};
    BoundText disk_text;
    BoundText memory_text;

    // What every run leaves alone, saved in the settings file at each change
    // (held for this session only while the file has a problem):
    // files changed in the last `min_age_hours` hours (0: none), and the keep
    // list of folders and name patterns.
    BoundNumber min_age_hours {0};
    BoundStrings keep;
    RunFilters run_filters() const;

    // The display name chosen in the settings window, applied or not.
    BoundText language_choice;
    SectionChoice sections;
};

}  // namespace sovex::ui

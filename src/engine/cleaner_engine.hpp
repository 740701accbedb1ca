#pragma once

#include "engine/catalogue_parts.hpp"
#include "engine/cleanup_target.hpp"
#include "engine/planned_list.hpp"
#include "engine/report.hpp"
#include "engine/run_options.hpp"
#include "engine/run_question.hpp"
#include "engine/run_texts.hpp"
#include "engine/scan_files.hpp"
#include "engine/sections.hpp"
#include "engine/stop_request.hpp"
#include "engine/target_safety.hpp"
#include "engine/target_walk.hpp"
#include "i18n/named_values.hpp"
#include "platform/file_tree.hpp"
#include "platform/platform.hpp"
#include "support/run_filters.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sovex {

// current, total, status, detail; called on the run's thread.
using ProgressCallback = std::function<void(std::uint64_t current, std::uint64_t total, const std::string& status,
                                            const std::string& detail)>;

// Every section in its fixed order, with its fixed Italian label on this catalogue.
using SectionLabels = std::vector<std::pair<Section, std::string>>;

// One file produced by iter_target_files: name(), path() and size(); valid
// only while the visitor runs.
using TargetFile = platform::FoundFile;
using TargetFileVisitor = std::function<void(const TargetFile& file)>;

class CleanerEngine final {
public:
    CleanerEngine(LogCallback on_log, TranslateCallback translate,
                  const platform::Platform& platform = platform::real_platform());

    LogCallback log_callback;
    TranslateCallback translate_callback;
    Report last_report;
    // File names a folder walk never produces, compared without regard to case.
    const std::vector<std::string> skip_names;
    const SectionLabels section_labels;
    // Set to end the current run early with a partial report (stopped = true).
    StopRequest stop_request;

    void log(const std::string& message) const;
    // The system drive's free bytes; nothing when the system cannot tell now.
    std::optional<std::uint64_t> free_space() const;
    // Why a file was not removed, in the run's language: the platform's own
    // description of a system error, the rest from the language tables.
    std::string removal_error(const platform::Removal& removal) const;
    std::string tr(std::string_view key, const NamedValues& values = {}) const;

    // Targets that would be built on an empty root, a relative path, an
    // unexpanded variable or a root folder are left out, with one log line
    // each. Throws PlatformError when a browser folder exists but cannot be
    // listed. A running browser's targets are still listed here; a scan or
    // clean leaves them out.
    std::vector<CleanupTarget> get_cleanup_targets_for_sections(SectionSet sections) const;
    // What a clean of `sections` would take, as its question tells it: the
    // browser parts follow the profiles found now and the keep list of `filters`.
    CleanChoice clean_choice(SectionSet sections, const RunFilters& filters = {}) const;
    platform::CatalogueKind catalogue_kind() const { return platform_.catalogue_kind(); }
    std::vector<CleanupTarget> get_browser_targets(const std::filesystem::path& local_app_data,
                                                   const std::filesystem::path& app_data) const;

    // Produces the target's files one at a time; the visitor may act on each
    // before the next is looked for. Links to folders are never followed.
    // The files `options` keeps out of a run are not produced.
    void iter_target_files(const CleanupTarget& target, const TargetFileVisitor& visit,
                           const RunOptions& options = {}) const;

    // Empty `sections` runs nothing: no target and no extra step. A browser
    // found running keeps all its data: its targets are left out of the run,
    // with one log line each and its name in the report. A run that cannot
    // complete throws (std::exception with the platform's text) and leaves
    // last_report unchanged. `options`: the run's filters and clock.
    ScanReport scan(SectionSet sections, const RunOptions& options = {});
    CleanReport clean(SectionSet sections, const RunOptions& options = {},
                      const ProgressCallback& progress_callback = {});
    // Deletes exactly the plan's chosen files, each only while it is still
    // the file the scan saw (else it stays, counted in changed_files), through
    // the same link-safe removal, filters, stop, log lines and report as
    // clean(); then the extra steps of plan.sections. Throws
    // std::invalid_argument when the choices do not match the list.
    CleanReport clean_plan(const CleanPlan& plan, const RunOptions& options = {},
                           const ProgressCallback& progress_callback = {});
    // Deletes the files of a plan read from a file (`planned`, finished):
    // those the normal walk of the catalogue's targets holding them finds
    // now, each only while it is still what the plan says, as clean_plan
    // does; then the extra steps of `sections`. Every planned file the search
    // reached counts once: removed, or skipped for one reason (not in its
    // folder: gone_files; below a folder the walk could not read:
    // unreadable_files; a folder, something else that is not a file, or a
    // file the target does not clean or that lies on another file system:
    // failed_files). A name listed twice is one file. What a stop leaves
    // unsearched, and what the keep list or a running browser keeps, is not
    // counted, as in every clean. Throws std::invalid_argument, before any
    // walk, when a file lies in no target (lexically: not below a target
    // folder, not a target file).
    CleanReport clean_planned(const PlannedList& planned, SectionSet sections, const RunOptions& options = {},
                              const ProgressCallback& progress_callback = {});

private:
    class CleanRun;
    class PlanFilter;
    class KeptBelow;
    class PlannedSearch;
    class LinuxCatalogue;

    // The catalogue, with where each browser profile's targets lie in it.
    std::vector<CleanupTarget> catalogue(SectionSet sections, engine_detail::BrowserSpans& spans) const;
    void add_browser_targets(const std::filesystem::path& local_app_data, const std::filesystem::path& app_data,
                             std::vector<CleanupTarget>& targets, engine_detail::BrowserSpans& spans) const;
    // The Linux catalogue: only places that exist, on the user's own folders
    // and, in the shared system folders, on the user's own files.
    std::vector<CleanupTarget> get_linux_targets(SectionSet sections, engine_detail::BrowserSpans& spans) const;
    // The catalogue less the targets of running browsers, whose names the
    // run's rules record (logged once each).
    std::vector<CleanupTarget> run_targets(SectionSet sections, engine_detail::RunRules& rules) const;
    // The rules of a run started now with `options`.
    engine_detail::RunRules run_rules(const RunOptions& options) const
    {
        return engine_detail::RunRules(options, platform_.user_id());
    }

    // The labels of the chosen sections, in their fixed order.
    std::vector<std::string> section_names(SectionSet sections) const;
    void log_refused(const std::filesystem::path& path, engine_detail::Refusal refusal) const;
    void log_scan_start(SectionSet sections) const;

    const platform::Platform& platform_;
    const engine_detail::RunTexts texts_ {log_callback, translate_callback};
    const engine_detail::TargetWalker walker_ {texts_, stop_request, skip_names};
};

}  // namespace sovex

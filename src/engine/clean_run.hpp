#pragma once
// One clean's state, shared by the files that run it (clean_run.cpp: the
// order of a run; clean_counts.cpp: what each removal and step adds to the
// report and the log). Private to the engine.

#include "engine/candidate_list.hpp"
#include "engine/clean_steps.hpp"
#include "engine/cleaner_engine.hpp"
#include "engine/path_texts.hpp"
#include "engine/plan_filter.hpp"
#include "engine/planned_search.hpp"
#include "engine/scan_files.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <stdexcept>

namespace sovex {

// One clean, in the order it runs: list the candidates (or take a plan's
// chosen files), delete them, then the extra steps.
class CleanerEngine::CleanRun final {
public:
    // The sections' targets, walked now.
    CleanRun(const CleanerEngine& engine, SectionSet sections, const RunOptions& options,
             const ProgressCallback& progress_callback)
        : engine_(engine), sections_(sections), progress_callback_(progress_callback),
          rules_(engine.run_rules(options)), targets_(engine.run_targets(sections, rules_)),
          run_(engine.platform_.home_dirs(), rules_), breakdown_slot_(targets_.size(), NOT_YET)
    {
    }

    // A reviewed scan's chosen files.
    CleanRun(const CleanerEngine& engine, const CleanPlan& plan, const RunOptions& options,
             const ProgressCallback& progress_callback)
        : engine_(engine), sections_(plan.sections), progress_callback_(progress_callback), plan_(&plan),
          rules_(engine.run_rules(options)), run_(engine.platform_.home_dirs(), rules_),
          breakdown_slot_(plan.files->targets().size(), NOT_YET)
    {
    }

    // A plan read from a file: its files are searched for first.
    CleanRun(const CleanerEngine& engine, const PlannedList& planned, SectionSet sections, const RunOptions& options,
             const ProgressCallback& progress_callback)
        : engine_(engine), sections_(sections), progress_callback_(progress_callback),
          rules_(engine.run_rules(options)), run_(engine.platform_.home_dirs(), rules_),
          search_(std::make_unique<PlannedSearch>(engine, planned, options, run_)),
          breakdown_slot_(search_->target_count(), NOT_YET)
    {
    }

    CleanReport run();

private:
    static constexpr std::size_t NOT_YET = SIZE_MAX;

    void list_candidates();
    // The cookie databases a keep list spares, each pruned as one step.
    void prune_cookies();
    void delete_candidates(platform::FileRemover& remover);
    void delete_planned(platform::FileRemover& remover);
    void delete_searched(platform::FileRemover& remover);
    // One file's removal, `remove` given the remover; false once a stop ends the run.
    template <typename Remove>
    bool take(std::uint32_t target, std::uint32_t folder, platform::NativeStringView name, const Remove& remove);
    void count_removal(std::uint32_t target, const platform::Removal& removal, const std::string& path);
    // Counts a file handled and not removed in skipped_files and in `reason`,
    // lists it among the files left, and logs `line`.
    void count_skipped(std::uint64_t CleanReport::*reason, const std::string& line, const std::string& path);
    void run_extra_step(const engine_detail::ExtraStep& step);
    // The sections whose files this clean deletes: a plan's are those of its files.
    SectionSet file_sections() const;
    Section section_of(std::uint32_t target) const
    {
        return plan_ ? plan_->files->targets()[target].section
             : search_ ? search_->section(target)
                       : targets_[target].section;
    }
    void log_start() const;
    void finish_report();
    std::string text_of(engine_detail::StepText text) const
    {
        return text.translated ? engine_.tr(text.text) : std::string(text.text);
    }
    const std::string& label(std::uint32_t target) const
    {
        return plan_ ? plan_->files->targets()[target].label
             : search_ ? search_->label(target)
                       : targets_[target].label;
    }
    const platform::FolderList& folders() const
    {
        return plan_ ? plan_->files->folders() : search_ ? search_->folders() : run_.folders;
    }

    const CleanerEngine& engine_;
    const SectionSet sections_;
    const ProgressCallback& progress_callback_;
    const CleanPlan* plan_ = nullptr;
    engine_detail::RunRules rules_;             // records the running browsers as targets_ is made
    const std::vector<CleanupTarget> targets_;  // of a walked clean
    std::vector<std::uint32_t> cookie_targets_;  // pruned after the files, not listed
    engine_detail::RunWalk run_;
    engine_detail::CandidateList candidates_;
    std::unique_ptr<PlanFilter> plan_filter_;
    std::unique_ptr<PlannedSearch> search_;  // of a plan read from a file
    std::optional<engine_detail::PathTexts> paths_;  // over folders(), once they are complete
    engine_detail::PathMessage removed_line_ {engine_, "log_removed"};
    engine_detail::PathMessage gone_line_ {engine_, "log_already_gone"};
    engine_detail::PathMessage folder_gone_line_ {engine_, "log_folder_gone"};
    engine_detail::PathMessage other_run_line_ {engine_, "log_other_run"};
    engine_detail::PathMessage recent_line_ {engine_, "log_kept_recent"};
    engine_detail::PathMessage changed_line_ {engine_, "log_changed_since_scan"};
    // Index in report_.breakdown of each target's label, found at its first removal.
    std::vector<std::size_t> breakdown_slot_;
    std::uint64_t file_count_ = 0;
    std::uint64_t total_ = 0;
    std::uint64_t step_ = 0;
    SectionSet ran_;  // sections whose files or step the run reached
    CleanReport report_;
};

}  // namespace sovex

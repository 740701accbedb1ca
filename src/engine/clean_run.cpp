// A clean: every candidate is listed first (or a reviewed plan's chosen files
// taken), then deleted one by one through the link-safe remover, then the
// extra steps of the chosen sections run.
#include "engine/candidate_list.hpp"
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

namespace {

enum class StepEnd { done, declined, failed };

struct StepOutcome {
    StepEnd end;
    std::string error;  // when failed
};

StepOutcome empty_recycle_bin(const platform::Platform& platform, const std::string&)
{
    try {
        return {platform.empty_recycle_bin() ? StepEnd::done : StepEnd::declined, {}};
    } catch (const std::exception& error) {
        return {StepEnd::failed, error.what()};
    }
}

StepOutcome run_command(const platform::Platform& platform, const std::string& command)
{
    if (command.empty())
        return {StepEnd::failed, "no program for this step is installed on this system"};
    try {
        const int status = platform.run_shell_wait(command);
        if (status != 0)
            return {StepEnd::failed, "'" + command + "' ended with exit status " + std::to_string(status)};
    } catch (const std::exception& error) {
        return {StepEnd::failed, error.what()};
    }
    return {StepEnd::done, {}};
}

// A log or progress text: a key of the language tables, or fixed Italian text.
struct StepText {
    std::string_view text;
    bool translated = false;
};

// A step a clean runs after its files when the step's section is chosen, in
// the order of EXTRA_STEPS; each one is a progress step of its own.
struct ExtraStep {
    Section section;
    StepOutcome (*run)(const platform::Platform& platform, const std::string& command);
    std::string (platform::Platform::*command)() const;  // what `run` is given; null: nothing
    StepText done;
    StepText declined;        // the system said no: logged, but no failure
    StepText failed;          // a key taking {error}, or text the error follows; counts in failed_steps
    StepText status;          // of the step's progress call
    std::string_view detail;  // of the step's progress call; the command when empty
};

constexpr std::array<ExtraStep, 3> EXTRA_STEPS {{
    {Section::recycle_bin, empty_recycle_bin, nullptr, {"log_recycle_ok", true}, {"log_recycle_fail", true},
     {"log_recycle_error", true}, {"progress_recycle", true}, "Cestino"},
    {Section::dns_cache, run_command, &platform::Platform::dns_flush_command, {"Cache DNS svuotata."}, {},
     {"Errore cache DNS: "}, {"Svuotamento cache DNS"}, {}},
    {Section::clipboard, run_command, &platform::Platform::clipboard_clear_command, {"Clipboard svuotata."}, {},
     {"Errore clipboard: "}, {"Svuotamento clipboard"}, "Clipboard"},
}};

// Every section marked as running a step of its own has exactly one here.
static_assert([] {
    std::size_t marked = 0;
    for (const Section section : ALL_SECTIONS)
        marked += has_extra_step(section) ? 1 : 0;
    for (const ExtraStep& step : EXTRA_STEPS) {
        if (!has_extra_step(step.section))
            return false;
    }
    return marked == EXTRA_STEPS.size();
}());

// Collects a clean's candidates for one target at a time.
class CandidateSink final : public engine_detail::FileSink {
public:
    explicit CandidateSink(engine_detail::CandidateList& candidates) : candidates_(candidates) {}
    void file(const platform::FoundFile& file) override { candidates_.add(target, file); }
    void drop_folder(std::uint32_t folder) override { candidates_.drop_folder(folder); }

    std::uint32_t target = 0;

private:
    engine_detail::CandidateList& candidates_;
};

}  // namespace

// One clean, in the order it runs: list the candidates (or take a plan's
// chosen files), delete them, then the extra steps.
class CleanerEngine::CleanRun final {
public:
    // The sections' targets, walked now.
    CleanRun(const CleanerEngine& engine, SectionSet sections, const ProgressCallback& progress_callback)
        : engine_(engine), sections_(sections), progress_callback_(progress_callback),
          targets_(engine.run_targets(sections, browsers_left_out_)),
          run_(engine.platform_.home_dirs(), engine.filters, engine.clock(), engine.platform_.user_id()),
          breakdown_slot_(targets_.size(), NOT_YET)
    {
    }

    // A reviewed scan's chosen files.
    CleanRun(const CleanerEngine& engine, const CleanPlan& plan, const ProgressCallback& progress_callback)
        : engine_(engine), sections_(plan.sections), progress_callback_(progress_callback), plan_(&plan),
          run_(engine.platform_.home_dirs(), engine.filters, engine.clock(), engine.platform_.user_id()),
          breakdown_slot_(plan.files->targets().size(), NOT_YET)
    {
    }

    // A plan read from a file: its files are searched for first.
    CleanRun(const CleanerEngine& engine, const PlannedList& planned, SectionSet sections,
             const ProgressCallback& progress_callback)
        : engine_(engine), sections_(sections), progress_callback_(progress_callback),
          run_(engine.platform_.home_dirs(), engine.filters, engine.clock(), engine.platform_.user_id()),
          search_(std::make_unique<PlannedSearch>(engine, planned, run_, browsers_left_out_)),
          breakdown_slot_(search_->target_count(), NOT_YET)
    {
    }

    CleanReport run();

private:
    static constexpr std::size_t NOT_YET = SIZE_MAX;

    void list_candidates();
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
    void run_extra_step(const ExtraStep& step);
    std::string text_of(StepText text) const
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
    std::vector<std::string> browsers_left_out_;  // filled before targets_
    const std::vector<CleanupTarget> targets_;    // of a walked clean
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
    CleanReport report_;
};

CleanReport CleanerEngine::CleanRun::run()
{
    if (plan_) {
        // Whatever a walk would leave out now is left out of the plan too.
        plan_filter_ = std::make_unique<PlanFilter>(engine_, *plan_, run_, browsers_left_out_);
        file_count_ = plan_filter_->count();
    } else if (search_) {
        search_->search([this](std::uint64_t CleanReport::*reason, const std::string& line, const std::string& path) {
            ++report_.skipped_files;
            ++(report_.*reason);
            note_left_file(report_, reason, path);
            if (!line.empty())
                engine_.log(line);
        });
        file_count_ = search_->count();
    } else {
        list_candidates();
        file_count_ = candidates_.size();
    }
    // Stopped while listing: what was not listed is left, and so is the rest.
    report_.stopped = engine_.stop_request.requested();
    std::vector<const ExtraStep*> extra_steps;
    for (const ExtraStep& step : EXTRA_STEPS) {
        if (sections_.contains(step.section))
            extra_steps.push_back(&step);
    }
    total_ = std::max<std::uint64_t>(file_count_ + extra_steps.size(), 1);

    engine_.log(engine_.tr("log_cleanup_started"));
    engine_.log(engine_.tr("log_cleanup_phase1"));
    {
        // The age (and a shared folder's owner rule) is asked again as each
        // file goes: one changed since the listing stays.
        platform::FileRemover remover(folders());
        paths_.emplace(folders());
        if (plan_)
            delete_planned(remover);
        else if (search_)
            delete_searched(remover);
        else
            delete_candidates(remover);
    }
    // A stop is honoured between steps as between files: the Recycle Bin, DNS
    // and clipboard steps still ahead are part of what the user stopped.
    std::size_t done = 0;
    while (done < extra_steps.size() && !engine_.stop_request.requested())
        run_extra_step(*extra_steps[done++]);
    if (report_.stopped || done < extra_steps.size()) {
        report_.stopped = true;
        engine_.log(engine_.tr("log_stopped"));
    }

    report_.files_handled = report_.removed_files + report_.skipped_files;
    report_.free_space = engine_.platform_.get_disk_usage().free;
    if (!report_.stopped && progress_callback_)
        progress_callback_(total_, total_, "Pulizia completata", "Operazione conclusa");
    report_.sections = engine_.section_names(sections_);
    report_.admin = engine_.platform_.is_admin();
    report_.min_age_hours = engine_.filters.min_age_hours;
    report_.browsers_left_out = browsers_left_out_;
    return report_;
}

void CleanerEngine::CleanRun::list_candidates()
{
    CandidateSink sink(candidates_);
    for (std::uint32_t index = 0; index < targets_.size() && !engine_.stop_request.requested(); ++index) {
        sink.target = index;
        engine_.walk_target(targets_[index], run_, sink);
    }
}

void CleanerEngine::CleanRun::delete_candidates(platform::FileRemover& remover)
{
    candidates_.for_each([&](std::uint32_t target, std::uint32_t folder, platform::NativeStringView name,
                             const std::optional<engine_detail::CandidateList::Listed>& listed) {
        const platform::RemovalRule rule = run_.removal_rule(targets_[target].mode);
        return take(target, folder, name, [&] {
            return listed ? remover.remove(folder, name, rule, listed->size, listed->file_index)
                          : remover.remove(folder, name, rule);
        });
    });
}

void CleanerEngine::CleanRun::delete_planned(platform::FileRemover& remover)
{
    const ScanFiles& files = *plan_->files;
    for (std::size_t index = 0; index < files.size(); ++index) {
        if (!plan_filter_->takes(index))
            continue;
        const ScanFiles::File file = files.file(index);
        const platform::RemovalRule rule = run_.removal_rule(plan_filter_->mode(file.target));
        if (!take(file.target, file.folder, file.name,
                  [&] { return remover.remove_unchanged(file.folder, file.name, file.stamp, rule); }))
            return;
    }
}

void CleanerEngine::CleanRun::delete_searched(platform::FileRemover& remover)
{
    search_->for_each([&](std::uint32_t target, std::uint32_t folder, platform::NativeStringView name,
                          const platform::EntryStamp& stamp) {
        const platform::RemovalRule rule = run_.removal_rule(search_->mode(target));
        return take(target, folder, name, [&] { return remover.remove_unchanged(folder, name, stamp, rule); });
    });
}

template <typename Remove>
bool CleanerEngine::CleanRun::take(std::uint32_t target, std::uint32_t folder, platform::NativeStringView name,
                                   const Remove& remove)
{
    if (engine_.stop_request.requested()) {
        report_.stopped = true;
        return false;
    }
    const platform::Removal removal = remove();
    const std::string& path = paths_->of(folder, name);
    count_removal(target, removal, path);
    ++step_;
    if (progress_callback_) {
        progress_callback_(step_, total_,
                           engine_.tr("progress_cleaning_file", {{"current", step_}, {"total", file_count_}}),
                           label(target) + " -> " + path);
    }
    return true;
}

void CleanerEngine::CleanRun::count_removal(std::uint32_t target, const platform::Removal& removal,
                                            const std::string& path)
{
    switch (removal.outcome) {
    case platform::RemovalOutcome::removed: {
        ++report_.removed_files;
        report_.freed_bytes += removal.size;
        auto& breakdown = report_.breakdown;
        std::size_t& slot = breakdown_slot_[target];
        if (slot == NOT_YET) {
            const std::string& label = this->label(target);
            const auto known = std::find_if(breakdown.begin(), breakdown.end(),
                                            [&](const auto& entry) { return entry.first == label; });
            slot = std::size_t(known - breakdown.begin());
            if (known == breakdown.end())
                breakdown.emplace_back(label, 0);
        }
        breakdown[slot].second += removal.size;
        engine_.log(removed_line_.with(path));
        break;
    }
    case platform::RemovalOutcome::already_gone:
        // Its folder is the one listed and the name is gone from it: another program (or clean) was first.
        count_skipped(&CleanReport::gone_files, gone_line_.with(path), path);
        break;
    case platform::RemovalOutcome::folder_gone:
        // The folder no longer opens by its name: moved or removed, the name cannot tell; nothing was done.
        count_skipped(&CleanReport::gone_files, folder_gone_line_.with(path), path);
        break;
    case platform::RemovalOutcome::kept_recent:
        // Changed since it was listed: left alone, as the listing would have left it.
        count_skipped(&CleanReport::kept_recent_files, recent_line_.with(path), path);
        break;
    case platform::RemovalOutcome::changed:
        // Not the file listed or reviewed: another one by its name, or written since.
        count_skipped(&CleanReport::changed_files, changed_line_.with(path), path);
        break;
    case platform::RemovalOutcome::unreadable:
        count_skipped(&CleanReport::unreadable_files,
                      engine_.tr("log_skipped", {{"path", path}, {"error", removal.error}}), path);
        break;
    case platform::RemovalOutcome::failed:
        count_skipped(&CleanReport::failed_files, engine_.tr("log_skipped", {{"path", path}, {"error", removal.error}}), path);
        break;
    case platform::RemovalOutcome::in_use:
        // Counted apart so the user knows closing a program may free it.
        count_skipped(&CleanReport::in_use_files, engine_.tr("log_in_use", {{"path", path}}), path);
        break;
    case platform::RemovalOutcome::other_run:
        count_skipped(&CleanReport::other_run_files, other_run_line_.with(path), path);
        break;
    }
}

void CleanerEngine::CleanRun::count_skipped(std::uint64_t CleanReport::*reason, const std::string& line,
                                            const std::string& path)
{
    ++report_.skipped_files;
    ++(report_.*reason);
    note_left_file(report_, reason, path);
    engine_.log(line);
}

void CleanerEngine::CleanRun::run_extra_step(const ExtraStep& step)
{
    ++step_;
    const platform::Platform& platform = engine_.platform_;
    const std::string command = step.command ? (platform.*step.command)() : std::string();
    const StepOutcome outcome = step.run(platform, command);
    switch (outcome.end) {
    case StepEnd::done: engine_.log(text_of(step.done)); break;
    case StepEnd::declined: engine_.log(text_of(step.declined)); break;
    case StepEnd::failed:
        ++report_.failed_steps;
        engine_.log(step.failed.translated ? engine_.tr(step.failed.text, {{"error", outcome.error}})
                                           : std::string(step.failed.text) + outcome.error);
        break;
    }
    if (progress_callback_) {
        const std::string detail = step.detail.empty() ? command : std::string(step.detail);
        progress_callback_(step_, total_, text_of(step.status), detail);
    }
}

CleanReport CleanerEngine::clean(SectionSet sections, const ProgressCallback& progress_callback)
{
    CleanReport report = CleanRun(*this, sections, progress_callback).run();
    last_report = report;
    return report;
}

CleanReport CleanerEngine::clean_plan(const CleanPlan& plan, const ProgressCallback& progress_callback)
{
    if (!plan.files || plan.chosen.size() != plan.files->size())
        throw std::invalid_argument("a clean plan needs its file list and one choice per file");
    CleanReport report = CleanRun(*this, plan, progress_callback).run();
    last_report = report;
    return report;
}

CleanReport CleanerEngine::clean_planned(const PlannedList& planned, SectionSet sections,
                                         const ProgressCallback& progress_callback)
{
    CleanReport report = CleanRun(*this, planned, sections, progress_callback).run();
    last_report = report;
    return report;
}

}  // namespace sovex

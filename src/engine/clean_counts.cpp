// What each removal and extra step of a clean adds to its report and log,
// and the lines that open and close a run.
#include "engine/clean_run.hpp"

#include <algorithm>

namespace sovex {

using engine_detail::ExtraStep;
using engine_detail::StepEnd;
using engine_detail::StepOutcome;

void CleanerEngine::CleanRun::log_start() const
{
    engine_.log(engine_.tr("log_cleanup_started"));
    // The temporary files go first, so a phase is named only when they are chosen.
    if (file_sections().contains(Section::windows_core)) {
        const bool linux_words = engine_.platform_.catalogue_kind() == platform::CatalogueKind::linux_desktop;
        engine_.log(engine_.tr(linux_words ? "log_cleanup_phase1_linux" : "log_cleanup_phase1"));
    }
}

SectionSet CleanerEngine::CleanRun::file_sections() const
{
    SectionSet files;
    if (search_)
        return search_->file_sections();
    if (plan_) {
        for (std::size_t index = 0; index < plan_->chosen.size(); ++index) {
            if (plan_->chosen[index])
                files.insert(plan_->files->targets()[plan_->files->file(index).target].section);
        }
        return files;
    }
    for (const Section section : ALL_SECTIONS) {
        if (sections_.contains(section) && !has_extra_step(section))
            files.insert(section);
    }
    return files;
}

void CleanerEngine::CleanRun::finish_report()
{
    report_.files_handled = report_.removed_files + report_.skipped_files;
    // A figure the system cannot give now is unknown; what the clean did stands.
    report_.free_space = engine_.free_space();
    report_.sections = engine_.section_names(sections_);
    report_.ran = ran_;
    report_.sections_run = engine_.section_names(ran_);
    report_.admin = engine_.platform_.is_admin();
    report_.min_age_hours = rules_.min_age_hours();
    report_.browsers_left_out = rules_.browsers_left_out();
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
                      engine_.tr("log_skipped", {{"path", path}, {"error", engine_.removal_error(removal)}}), path);
        break;
    case platform::RemovalOutcome::failed:
        count_skipped(&CleanReport::failed_files,
                      engine_.tr("log_skipped", {{"path", path}, {"error", engine_.removal_error(removal)}}), path);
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
    ran_.insert(step.section);
    switch (outcome.end) {
    case StepEnd::done: engine_.log(text_of(step.done)); break;
    case StepEnd::declined: engine_.log(text_of(step.declined)); break;
    case StepEnd::failed:
        ++report_.failed_steps;
        const std::string error
            = outcome.error_key.empty() ? outcome.error : engine_.tr(outcome.error_key, outcome.error_values);
        engine_.log(step.failed.translated ? engine_.tr(step.failed.text, {{"error", error}})
                                           : std::string(step.failed.text) + error);
        break;
    }
    if (progress_callback_) {
        const std::string detail = step.detail.empty() ? command : std::string(step.detail);
        progress_callback_(step_, total_, text_of(step.status), detail);
    }
}


}  // namespace sovex

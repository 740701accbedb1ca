// A clean: every candidate is listed first (or a reviewed plan's chosen files
// taken), then deleted one by one through the link-safe remover, then the
// extra steps of the chosen sections run.
#include "engine/clean_run.hpp"

#include "cookies/cookie_domains.hpp"
#include "engine/cookie_prune.hpp"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace sovex {

using engine_detail::ExtraStep;
using engine_detail::EXTRA_STEPS;

namespace {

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

CleanReport CleanerEngine::CleanRun::run()
{
    if (plan_) {
        // Whatever a walk would leave out now is left out of the plan too.
        plan_filter_ = std::make_unique<PlanFilter>(engine_, *plan_, run_);
        file_count_ = plan_filter_->count();
        cookie_targets_ = plan_filter_->cookie_targets();
    } else if (search_) {
        search_->search([this](std::uint64_t CleanReport::*reason, const std::string& line, const std::string& path) {
            ++report_.skipped_files;
            ++(report_.*reason);
            note_left_file(report_, reason, path);
            if (!line.empty())
                engine_.log(line);
        });
        file_count_ = search_->count();
        cookie_targets_ = search_->cookie_targets();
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
    total_ = std::max<std::uint64_t>(file_count_ + cookie_targets_.size() + extra_steps.size(), 1);

    log_start();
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
    prune_cookies();
    // Every file section was gone through when no stop cut the deletion short.
    if (!report_.stopped) {
        const SectionSet files = file_sections();
        for (const Section section : ALL_SECTIONS) {
            if (files.contains(section))
                ran_.insert(section);
        }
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

    finish_report();
    if (!report_.stopped && progress_callback_)
        progress_callback_(total_, total_, "Pulizia completata", "Operazione conclusa");
    return report_;
}

void CleanerEngine::CleanRun::list_candidates()
{
    CandidateSink sink(candidates_);
    for (std::uint32_t index = 0; index < targets_.size() && !engine_.stop_request.requested(); ++index) {
        // A cookie database under a keep list is pruned, never listed for deletion.
        if (engine_detail::prunes_cookies(targets_[index], rules_)) {
            cookie_targets_.push_back(index);
            continue;
        }
        sink.target = index;
        engine_.walker_.walk(targets_[index], run_, sink);
    }
}

void CleanerEngine::CleanRun::delete_candidates(platform::FileRemover& remover)
{
    candidates_.for_each([&](std::uint32_t target, std::uint32_t folder, platform::NativeStringView name,
                             const std::optional<engine_detail::CandidateList::Listed>& listed) {
        const platform::RemovalRule rule = rules_.removal_rule(targets_[target].mode);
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
        const platform::RemovalRule rule = rules_.removal_rule(plan_filter_->mode(file.target));
        if (!take(file.target, file.folder, file.name,
                  [&] { return remover.remove_unchanged(file.folder, file.name, file.stamp, rule); }))
            return;
    }
}

void CleanerEngine::CleanRun::delete_searched(platform::FileRemover& remover)
{
    search_->for_each([&](std::uint32_t target, std::uint32_t folder, platform::NativeStringView name,
                          const platform::EntryStamp& stamp) {
        const platform::RemovalRule rule = rules_.removal_rule(search_->mode(target));
        return take(target, folder, name, [&] { return remover.remove_unchanged(folder, name, stamp, rule); });
    });
}

void CleanerEngine::CleanRun::prune_cookies()
{
    for (const std::uint32_t target : cookie_targets_) {
        if (engine_.stop_request.requested()) {
            report_.stopped = true;
            return;
        }
        if (plan_) {
            // Only the sites the review left ticked go; a site met since the scan was never shown.
            const std::optional<std::set<std::string>> chosen = plan_filter_->chosen_sites(target);
            const engine_detail::CookieKeep kept = engine_detail::keep_list_keeps(rules_);
            engine_detail::prune_target_cookies(
                engine_, label(target), plan_->files->targets()[target].path,
                [&](std::string_view host) {
                    return kept(host) || (chosen && !chosen->contains(cookies::site_of_host(host)));
                },
                report_);
        } else {
            engine_detail::prune_target_cookies(engine_, label(target), search_ ? search_->path(target) : targets_[target].path,
                                                engine_detail::keep_list_keeps(rules_), report_);
        }
        ran_.insert(section_of(target));
        ++step_;
        if (progress_callback_)
            progress_callback_(step_, total_, engine_.tr("progress_cookies"), label(target));
    }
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
    ran_.insert(section_of(target));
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

CleanReport CleanerEngine::clean(SectionSet sections, const RunOptions& options,
                                 const ProgressCallback& progress_callback)
{
    CleanReport report = CleanRun(*this, sections, options, progress_callback).run();
    last_report = report;
    return report;
}

CleanReport CleanerEngine::clean_plan(const CleanPlan& plan, const RunOptions& options,
                                      const ProgressCallback& progress_callback)
{
    if (!plan.files || plan.chosen.size() != plan.files->size()
        || plan.chosen_sites.size() != plan.files->cookie_sites().size())
        throw std::invalid_argument("a clean plan needs its file list and one choice per file and per cookie site");
    CleanReport report = CleanRun(*this, plan, options, progress_callback).run();
    last_report = report;
    return report;
}

CleanReport CleanerEngine::clean_planned(const PlannedList& planned, SectionSet sections, const RunOptions& options,
                                         const ProgressCallback& progress_callback)
{
    CleanReport report = CleanRun(*this, planned, sections, options, progress_callback).run();
    last_report = report;
    return report;
}

}  // namespace sovex

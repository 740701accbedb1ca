// A scan: files and bytes per target, measured as the walk produces them,
// and every file counted kept in a list for a review.
#include "engine/cleaner_engine.hpp"
#include "engine/cookie_prune.hpp"
#include "engine/scan_files.hpp"

namespace sovex {

namespace {

// Keeps one target's files in the list, which counts them; the files of a
// folder that fails part way are taken back, which works because a folder's
// files come one after the other.
class ScanCounter final : public engine_detail::FileSink {
public:
    explicit ScanCounter(ScanFiles& files) : files_(files) {}

    void file(const platform::FoundFile& file) override
    {
        // A file whose size (or, rarely, identity) cannot be read is passed over.
        if (const std::optional<platform::EntryStamp> stamp = file.entry_stamp())
            files_.add(file.folder(), file.name(), *stamp);
    }

    void drop_folder(std::uint32_t folder) override { files_.drop_folder(folder); }

    bool wants_sizes() const override { return true; }

    // The target the files went to, as a report row.
    ScanBreakdownEntry entry() const
    {
        const ScanFiles::Target& target = files_.targets().back();
        return {target.label, target.end_file - target.first_file, target.bytes};
    }

private:
    ScanFiles& files_;
};

// Adapts a plain visitor for iter_target_files, which cannot take files back.
class VisitorSink final : public engine_detail::FileSink {
public:
    explicit VisitorSink(const TargetFileVisitor& visit) : visit_(visit) {}
    void file(const platform::FoundFile& file) override { visit_(file); }
    void drop_folder(std::uint32_t) override {}

private:
    const TargetFileVisitor& visit_;
};

}  // namespace

void CleanerEngine::iter_target_files(const CleanupTarget& target, const TargetFileVisitor& visit,
                                      const RunOptions& options) const
{
    engine_detail::RunRules rules = run_rules(options);
    engine_detail::RunWalk run(platform_.home_dirs(), rules);
    VisitorSink sink(visit);
    walker_.walk(target, run, sink);
}

void CleanerEngine::log_scan_start(SectionSet sections) const
{
    // The temporary files are walked first; that is said only when they are chosen.
    if (!sections.contains(Section::windows_core))
        log(tr("log_scan_begun"));
    else
        log(tr(platform_.catalogue_kind() == platform::CatalogueKind::linux_desktop ? "log_scan_started_linux"
                                                                                    : "log_scan_started"));
}

ScanReport CleanerEngine::scan(SectionSet sections, const RunOptions& options)
{
    ScanReport report;
    engine_detail::RunRules rules = run_rules(options);
    const std::vector<CleanupTarget> targets = run_targets(sections, rules);
    report.browsers_left_out = rules.browsers_left_out();
    log_scan_start(sections);

    auto files = std::make_shared<ScanFiles>();
    engine_detail::RunWalk run(platform_.home_dirs(), rules);
    for (const CleanupTarget& target : targets) {
        if (stop_request.requested()) {
            report.stopped = true;
            break;
        }
        log(tr("log_scan_target", {{"label", target.label}}));
        files->begin_target(target.label, target.section, target.path);
        // Kept as a file: what goes is counted in cookies, not in files.
        if (engine_detail::prunes_cookies(target, rules)) {
            files->add_cookie_sites(engine_detail::count_cookies(*this, target, rules, report));
            report.breakdown.push_back({target.label, 0, 0});
            continue;
        }
        ScanCounter counter(*files);
        // The run's folders stay: the kept list refers to them.
        walker_.walk(target, run, counter);
        ScanBreakdownEntry entry = counter.entry();
        report.total_files += entry.files;
        report.total_size += entry.bytes;
        report.breakdown.push_back(std::move(entry));
    }
    if (stop_request.requested()) {
        report.stopped = true;
        log(tr("log_stopped"));
    }
    report.sections = section_names(sections);
    report.chosen = sections;
    report.admin = platform_.is_admin();
    report.free_space = free_space();
    report.min_age_hours = rules.min_age_hours();
    files->set_folders(std::move(run.folders));
    report.files = std::move(files);
    last_report = report;
    return report;
}

}  // namespace sovex

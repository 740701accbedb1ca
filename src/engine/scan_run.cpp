// A scan: files and bytes per target, measured as the walk produces them,
// and every file counted kept in a list for a review.
#include "engine/cleaner_engine.hpp"
#include "engine/scan_files.hpp"

namespace sovex {

namespace {

// Counts one target's files and keeps them in the list; the files of a
// folder that fails part way are taken back, which works because a folder's
// files come one after the other.
class ScanCounter final : public engine_detail::FileSink {
public:
    explicit ScanCounter(ScanFiles& files) : files_list_(files) {}

    void file(const platform::FoundFile& file) override
    {
        // A file whose size (or, rarely, identity) cannot be read is passed over.
        const std::optional<platform::EntryStamp> stamp = file.entry_stamp();
        if (!stamp)
            return;
        if (file.folder() != folder_) {
            settle();
            folder_ = file.folder();
        }
        ++folder_files_;
        folder_bytes_ += stamp->size;
        files_list_.add(file.folder(), file.name(), *stamp);
    }

    void drop_folder(std::uint32_t folder) override
    {
        if (folder == folder_)
            folder_files_ = folder_bytes_ = 0;
        files_list_.drop_folder(folder);
    }

    bool wants_sizes() const override { return true; }

    ScanBreakdownEntry entry(std::string label)
    {
        settle();
        return {std::move(label), files_, bytes_};
    }

private:
    void settle()
    {
        files_ += folder_files_;
        bytes_ += folder_bytes_;
        folder_files_ = folder_bytes_ = 0;
    }

    ScanFiles& files_list_;
    std::uint32_t folder_ = platform::FolderList::NO_PARENT;
    std::uint64_t folder_files_ = 0;
    std::uint64_t folder_bytes_ = 0;
    std::uint64_t files_ = 0;
    std::uint64_t bytes_ = 0;
};

}  // namespace

ScanReport CleanerEngine::scan(SectionSet sections)
{
    ScanReport report;
    std::vector<Section> target_sections;
    const std::vector<CleanupTarget> targets = run_targets(sections, report.browsers_left_out, &target_sections);
    log(tr("log_scan_started"));

    auto files = std::make_shared<ScanFiles>();
    engine_detail::RunWalk run(platform_.home_dirs(), filters, clock());
    for (std::size_t index = 0; index < targets.size(); ++index) {
        const CleanupTarget& target = targets[index];
        if (stop_request.requested()) {
            report.stopped = true;
            break;
        }
        log(tr("log_scan_target", {{"label", target.label}}));
        files->begin_target(target.label, target_sections[index], target.path);
        ScanCounter counter(*files);
        // The run's folders stay: the kept list refers to them.
        walk_target(target, run, counter);
        ScanBreakdownEntry entry = counter.entry(target.label);
        report.total_files += entry.files;
        report.total_size += entry.bytes;
        report.breakdown.push_back(std::move(entry));
    }
    if (stop_request.requested()) {
        report.stopped = true;
        log(tr("log_stopped"));
    }
    report.sections = section_names(sections);
    report.admin = platform_.is_admin();
    report.free_space = platform_.get_disk_usage().free;
    report.min_age_hours = filters.min_age_hours;
    files->set_folders(std::move(run.folders));
    report.files = std::move(files);
    last_report = report;
    return report;
}

}  // namespace sovex

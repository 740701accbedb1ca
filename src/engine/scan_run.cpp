// A scan: files and bytes per target, measured as the walk produces them.
#include "engine/cleaner_engine.hpp"

namespace sovex {

namespace {

// Counts one target's files; the files of a folder that fails part way are
// taken back, which works because a folder's files come one after the other.
class ScanCounter final : public engine_detail::FileSink {
public:
    void file(const platform::FoundFile& file) override
    {
        // A file whose size cannot be read is passed over.
        const std::optional<std::uint64_t> size = file.size();
        if (!size)
            return;
        if (file.folder() != folder_) {
            settle();
            folder_ = file.folder();
        }
        ++folder_files_;
        folder_bytes_ += *size;
    }

    void drop_folder(std::uint32_t folder) override
    {
        if (folder == folder_)
            folder_files_ = folder_bytes_ = 0;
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
    const std::vector<CleanupTarget> targets = run_targets(sections, report.browsers_left_out);
    log(tr("log_scan_started"));

    engine_detail::RunWalk run(platform_.home_dirs(), filters, clock());
    for (const CleanupTarget& target : targets) {
        if (stop_request.requested()) {
            report.stopped = true;
            break;
        }
        log(tr("log_scan_target", {{"label", target.label}}));
        ScanCounter counter;
        walk_target(target, run, counter);
        // Folder indices are per target here; the identities that keep targets apart stay.
        run.folders.clear();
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
    last_report = report;
    return report;
}

}  // namespace sovex

// A scan: files and bytes per target, measured as the walk produces them.
#include "engine/cleaner_engine.hpp"

namespace sovex {

ScanReport CleanerEngine::scan(const std::vector<std::string>& sections)
{
    const std::vector<std::string> active = active_sections(sections);
    const std::vector<CleanupTarget> targets = get_cleanup_targets_for_sections(active);
    log(tr("log_scan_started"));

    ScanReport report;
    const platform::HomeGuard guard(platform_.home_dir());
    platform::FolderList folders;
    for (const CleanupTarget& target : targets) {
        log(tr("log_scan_target", {{"label", target.label}}));
        ScanBreakdownEntry entry {target.label, 0, 0};
        walk_target(target, guard, folders, [&](const TargetFile& file) {
            // A file whose size cannot be read is passed over.
            if (const std::optional<std::uint64_t> size = file.size()) {
                ++entry.files;
                entry.bytes += *size;
            }
        });
        folders.clear();
        report.total_files += entry.files;
        report.total_size += entry.bytes;
        report.breakdown.push_back(std::move(entry));
    }
    report.sections = section_names(active);
    report.admin = platform_.is_admin();
    report.free_space = platform_.get_disk_usage().free;
    last_report = report;
    return report;
}

}  // namespace sovex

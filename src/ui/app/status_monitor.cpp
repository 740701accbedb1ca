/*
 * Writes the administrator, disk and memory lines into state.machine from what the platform
 * answers. The constructor fills them and arms a single-shot timer; each timeout refreshes and
 * then arms the next, so a slow query delays the following refresh and does not overlap it. A
 * direct call to update_system_status() leaves the timer alone.
 */
#include "ui/app/status_monitor.hpp"

#include "support/format_bytes.hpp"

#include <exception>
#include <optional>

namespace sovex::ui {

StatusMonitor::StatusMonitor(AppState& state, const platform::Platform& platform, int interval_ms, QObject* parent)
    : QObject(parent), state_(state), shown_(state.machine), platform_(platform), interval_ms_(interval_ms)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &StatusMonitor::schedule_metrics);
    update_system_status();
    timer_.start(interval_ms_);
}

void StatusMonitor::update_system_status()
{
    const bool admin = platform_.is_admin();
    // Linux has no system Temp that administrator rights would add: it says so in its own words.
    const bool linux_words = platform_.catalogue_kind() == platform::CatalogueKind::linux_desktop;
    const QString admin_line = state_.text(admin ? "admin_on" : linux_words ? "admin_off_linux" : "admin_off");
    // A failed query keeps the line it showed before; the next refresh tries again.
    std::optional<platform::DiskUsage> disk;
    try {
        disk = platform_.get_disk_usage();
    } catch (const std::exception&) {
    }
    // Caught apart from the disk query, so a failure of one still lets the other line be renewed.
    std::optional<platform::MemoryStatus> memory;
    try {
        memory = platform_.get_memory_status();
    } catch (const std::exception&) {
    }
    shown_.admin_text_.set(admin_line);
    // Offered only when rights are lacking and the platform has a way to gain them.
    shown_.admin_restart_offered_.set(!admin && platform_.can_restart_as_admin());
    if (disk) {
        shown_.disk_text_.set(
            state_.text("disk_status", {{"free", format_bytes(disk->free)}, {"total", format_bytes(disk->total)}}));
    }
    if (memory) {
        shown_.memory_text_.set(state_.text("ram_status", {{"used", format_bytes(memory->used)},
                                                          {"total", format_bytes(memory->total)},
                                                          {"load", memory->load}}));
    }
}

void StatusMonitor::schedule_metrics()
{
    update_system_status();
    if (!stopped_)
        timer_.start(interval_ms_);
}

void StatusMonitor::stop()
{
    // Stopping the timer alone is not enough: a later call to schedule_metrics() would arm it
    // again without this flag.
    stopped_ = true;
    timer_.stop();
}

}  // namespace sovex::ui

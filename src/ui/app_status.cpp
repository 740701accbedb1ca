// Machine status and the support page.
#include "support/format_bytes.hpp"
#include "ui/app_constants.hpp"
#include "ui/dialogs.hpp"
#include "ui/qt_text.hpp"
#include "ui/sovex_app.hpp"

#include <exception>
#include <optional>

namespace sovex::ui {

// Each query has its own try block, so a failed disk query still lets the memory line update, and
// the other way round. An optional left empty marks the failure.
void SovexApp::update_system_status()
{
    const QString admin_line = text(platform_.is_admin() ? "admin_on" : "admin_off");
    // A failed query keeps the line it showed before; the next refresh tries again.
    std::optional<platform::DiskUsage> disk;
    try {
        disk = platform_.get_disk_usage();
    } catch (const std::exception&) {
    }
    std::optional<platform::MemoryStatus> memory;
    try {
        memory = platform_.get_memory_status();
    } catch (const std::exception&) {
    }
    admin_text.set(admin_line);
    if (disk) {
        disk_text.set(text("disk_status", {{"free", format_bytes(disk->free)}, {"total", format_bytes(disk->total)}}));
    }
    if (memory) {
        memory_text.set(text("ram_status", {{"used", format_bytes(memory->used)},
                                            {"total", format_bytes(memory->total)},
                                            {"load", memory->load}}));
    }
}

void SovexApp::schedule_metrics()
{
    update_system_status();
    // The timer is started only after the refresh, so the METRICS_MS wait (3000 ms) counts from
    // its end. Once shut_down_ is set the timer is not started again.
    if (!shut_down_)
        metrics_timer_.start(METRICS_MS);
}

void SovexApp::offer_support_if_needed()
{
    if (dialogs_->question(this, text("support_prompt")))
        open_support_page();
}

void SovexApp::open_support_page()
{
    // Logged before the attempt, so the line is there even when opening fails; the failure itself
    // ends in an error dialog and does not reach the caller.
    enqueue_log("Apertura supporto Quendal: " + std::string(SUPPORT_URL));
    try {
        platform_.open_url(SUPPORT_URL);
    } catch (const std::exception& failure) {
        dialogs_->error(this, text("open_error", {{"error", std::string(failure.what())}}));
    }
}

}  // namespace sovex::ui

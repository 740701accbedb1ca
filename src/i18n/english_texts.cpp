/*
 * Supplies the program's English wording as one table of fixed keys and their texts, from window
 * labels and questions to engine log lines and run summaries. Two sentences that name the support
 * site are first joined from literals and shared constants; the table then refers to them through
 * view(), so they have to stay above it. Joining and table building both happen in constexpr
 * initialisers, which leaves no work and no ordering problem for program start. Names in braces,
 * such as {path} or {count}, stand for values known only at run time and are shared with the code
 * that fills them in.
 */
#include "i18n/text_table.hpp"

namespace sovex::i18n::detail {

namespace {

// The address comes from a shared constant, so a change to SUPPORT_WEB_DOMAIN reaches this
// sentence with the next build. The pieces bring their own spaces: the first ends with one and the
// last begins with one. With D as the constant's value the text reads "go to D > Support and open
// a ticket."; dropping either space would glue the address to its neighbour. The result is a named
// constant at namespace scope because the table row takes only a view of it, and the characters
// behind a view have to live as long as the view is used.
constexpr JoinedText SUPPORT_HINT = join_text({
    "If the computer is still slow after cleanup, go to ",
    SUPPORT_WEB_DOMAIN,
    " > Support and open a ticket.",
});
// The last piece is two adjacent literals with no comma between them, which the compiler merges,
// so join_text receives three pieces and not four. The split only shows where the line breaks
// fall: two newlines leave one blank line between the advice and the question. The address here is
// SUPPORT_WEB_HOST, while the hint above uses SUPPORT_WEB_DOMAIN, so both sentences need a look
// when the site moves. The text ends in a yes-or-no question, and a new wording has to keep that
// if the answer is to make sense.
constexpr JoinedText SUPPORT_PROMPT = join_text({
    "If the computer is still slow, go to ",
    SUPPORT_WEB_HOST,
    " on the Support page and open a ticket.\n\n" "Open the support page now?",
});

}  // namespace

// Wording may change freely, but a key or a braced name is tied to code elsewhere and to the other
// languages. With free at 20 GB and total at 100 GB, disk_status becomes "System disk: 20 GB free
// of 100 GB". The percent signs in %Temp% are plain text, so these strings must not serve as
// printf formats. One hour has its own entry, age_one_hour, because age_hours would give "the last
// 1 hours". The cleanup order is written out in scan_summary_3, clean_summary_5 and step_1 to
// step_5, so a new order means editing them all by hand.
constexpr TextTable ENGLISH_TEXTS = make_text_table({{
    // Main window
    {"tagline", "Serious PC cleanup, without unnecessary screens."},
    {"main_actions", "Main actions"},
    {"scan_disk", "Scan disk"},
    {"windows_tools", "Windows tools"},
    {"support_hint", SUPPORT_HINT.view()},
    {"open_support", "Open Quendal support"},
    {"machine_status", "System status"},
    {"optimization", "Optimization"},
    {"summary", "Summary"},
    {"live_activity", "Live activity"},
    {"export_txt", "Export TXT"},
    {"export_pdf", "Export PDF"},
    {"settings", "Settings"},

    // Status line, machine status and run summaries
    {"ready", "Ready"},
    {"no_scan", "No scan has been run yet"},
    {"admin_on", "Administrator mode enabled"},
    {"admin_off", "Run as administrator to clean system Temp as well"},
    {"disk_status", "System disk: {free} free of {total}"},
    {"ram_status", "RAM: {used} used of {total} ({load}%)"},
    {"scan_running", "Scan in progress"},
    {"scan_done", "Scan completed"},
    {"cleanup_prep", "Preparing cleanup"},
    {"cleanup_done", "Cleanup completed"},
    {"scan_summary_1", "Recoverable: {size}"},
    {"scan_summary_2", "Items found: {count}"},
    {"scan_summary_3", "Cleanup order: Temp, %Temp%, cache, logs, Recycle Bin"},
    {"clean_summary_1", "Freed space: {size}"},
    {"clean_summary_2", "Removed files: {count}"},
    {"clean_summary_3", "Skipped files: {count}"},
    {"clean_summary_4", "Current free space: {size}"},
    {"clean_summary_5", "Executed order: Temp, %Temp%, cache, logs, Recycle Bin"},

    // Questions and messages
    {"clean_confirm", "Before disk cleanup starts, Sovex will empty Temp and %Temp% first. Do you want to continue?"},
    {"support_prompt", SUPPORT_PROMPT.view()},
    {"dism_admin", "DISM requires administrator privileges."},
    {"open_error", "Unable to open the support page.\n" "{error}"},
    {"command_error", "Unable to launch the command.\n" "{error}"},

    // Secondary windows
    {"cleanup_title", "Sovex Cleanup"},
    {"cleanup_heading", "Disk cleanup"},
    {"cleanup_subtitle", "This window only handles the operational part. No welcome screen."},
    {"real_sequence", "Actual sequence"},
    {"step_1", "1. Empty user Temp"},
    {"step_2", "2. Empty %Temp%"},
    {"step_3", "3. Clean thumbnails cache and logs"},
    {"step_4", "4. Empty Recycle Bin"},
    {"step_5", "5. System Temp if the app is running as administrator"},
    {"analyze", "Analyze"},
    {"start_cleanup", "Start cleanup"},
    {"optimization_title", "Optimization"},
    {"startup_programs", "Startup programs"},
    {"tools_title", "Windows tools"},
    {"tools_subtitle", "Here you can launch native Windows cleanup tools directly from Sovex."},
    {"advanced_cleanup", "Advanced disk cleanup"},

    // Settings window
    {"settings_title", "Sovex settings"},
    {"language", "Language"},
    {"apply", "Apply"},

    // Report export
    {"no_report", "No report available."},
    {"created_by", "Created by {vendor}"},
    {"activity_log", "Activity log:"},
    {"save_report_txt", "Export TXT report"},
    {"save_report_pdf", "Export PDF report"},
    {"report_saved", "Report saved to:\n" "{path}"},
    {"pdf_unavailable", "PDF report unavailable: the Qt component QPdfWriter is not installed."},
    {"report_error", "Could not save the report:\n" "{error}"},
    {"run_failed", "The run failed: {error}"},

    // Engine: target labels
    {"target_user_temp", "User Temp"},
    {"target_percent_temp", "%Temp%"},
    {"target_system_temp", "System Temp"},
    {"target_thumbnails", "Explorer thumbnails"},
    {"target_crash_dumps", "Crash dumps"},
    {"target_user_logs", "Windows user logs"},
    {"target_shared_temp", "Shared temp (own files only)"},
    {"target_thumbnail_cache", "Thumbnail cache"},
    {"target_crash_reports", "Crash reports"},
    {"target_session_logs", "Session logs"},
    {"target_package_cache", "Package cache"},

    // Engine: log lines and progress
    {"log_scan_started", "Scan started. Temp and %Temp% are checked first."},
    {"log_scan_target", "Scanning: {label}"},
    {"log_read_error", "Cannot read {path}: {error}"},
    {"log_cleanup_started", "Cleanup started."},
    {"log_cleanup_phase1", "Phase 1: emptying Temp and %Temp%."},
    {"log_removed", "Removed: {path}"},
    {"log_skipped", "Skipped: {path} ({error})"},
    {"log_recycle_ok", "Recycle Bin emptied."},
    {"log_recycle_fail", "The Recycle Bin was not emptied."},
    {"log_recycle_error", "Error while emptying the Recycle Bin: {error}"},
    {"log_target_refused", "Target left out for safety: {path} ({reason})"},
    {"log_other_file_system", "Not entered, another file system (a mount point): {path}"},
    {"log_already_gone", "Already removed by someone else: {path}"},
    {"log_stopped", "Stopped on request; the rest was left untouched."},
    {"reason_empty_root", "base folder not set"},
    {"reason_relative", "not an absolute path"},
    {"reason_variable", "holds an unexpanded variable"},
    {"reason_root", "is a drive or file-system root"},
    {"reason_home", "is or contains the home folder"},
    {"reason_not_private", "not the user's own, or others may write to it"},
    {"progress_cleaning_file", "Cleaning files {current}/{total}"},
    {"progress_recycle", "Emptying the Recycle Bin"},
    {"confirm_sections", "Sovex will clean: {sections}."},
    {"confirm_browser", "Browser data: you will be signed out of websites and lose your history and open tabs."},
    {"confirm_recycle", "Recycle Bin: the files in it cannot be restored."},
    {"section_windows_core", "system temporary files and caches"},
    {"section_browser_data", "browser data"},
    {"section_third_party", "application caches"},
    {"section_privacy", "usage traces"},
    {"section_recycle_bin", "Recycle Bin"},
    {"section_dns_cache", "DNS cache"},
    {"section_clipboard", "clipboard"},
    {"no_section", "No section is selected: choose at least one section to scan or clean."},
    {"stop", "Stop"},
    {"run_stopped", "Stopped: only what the summary shows was done."},
    {"age_label", "Keep recently changed files"},
    {"age_any", "No, include every file"},
    {"age_one_hour", "Changed in the last hour"},
    {"age_hours", "Changed in the last {hours} hours"},
    {"keep_title", "Never touch"},
    {"keep_hint", "Folders and file names (\"*\" and \"?\" allowed) that Sovex never scans or deletes."},
    {"keep_add_folder", "Add folder"},
    {"keep_add_pattern", "Add name"},
    {"keep_remove", "Remove"},
    {"keep_pattern_prompt", "File name or pattern, for example *.docx"},
    {"keep_invalid", "Not a valid entry: {entry}. A folder is written in full, a name holds no folder separator."},
    {"windows_only", "{tool} is part of Windows and is not available on this system."},
    // a running browser left alone, and files another program holds
    {"log_browser_open", "{browser} is open: its data was left alone. Close it and run again."},
    {"summary_browser_open", "{browser} was open: its data was left alone. Close it and run again."},
    {"log_in_use", "In use by another program, left alone: {path}"},
    {"clean_summary_in_use", "Files in use left alone: {count}"},
    // what every run keeps out: recent files and kept folders
    {"log_kept_recent", "Kept, changed recently: {path}"},
    {"log_kept_folder", "Kept folder, left out: {path}"},
    {"summary_age", "Files changed in the last {hours} hours were left alone."},
    {"windows_tools_note", "These tools are part of Windows: they are available when Sovex runs on Windows."},
    // a reviewed file no longer the one the scan saw
    {"log_changed_since_scan", "Changed since the scan, left alone: {path}"},
}});

}  // namespace sovex::i18n::detail

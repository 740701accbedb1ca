#pragma once
// The one place that says which keys a report has and in what order; every
// writer (the text lines, the JSON) walks them through visit_report_keys.

#include "engine/report.hpp"

#include <string_view>

namespace sovex {

// The mode key's value: "scan" or "clean".
struct ReportMode {
    std::string_view name;
};

// Calls visit(key, value) for each key of the record in its fixed order. The
// value is a ReportMode, a std::uint64_t, an optional one (free_space), a bool, a vector of text (the
// sections, the browsers left out) or the record's own breakdown type.
template <typename Visit>
void visit_report_keys(const ScanReport& record, Visit&& visit)
{
    visit(std::string_view("mode"), ReportMode {"scan"});
    visit(std::string_view("total_size"), record.total_size);
    visit(std::string_view("total_files"), record.total_files);
    visit(std::string_view("breakdown"), record.breakdown);
    visit(std::string_view("sections"), record.sections);
    visit(std::string_view("admin"), record.admin);
    visit(std::string_view("free_space"), record.free_space);
    visit(std::string_view("min_age_hours"), record.min_age_hours);
    visit(std::string_view("browsers_left_out"), record.browsers_left_out);
    visit(std::string_view("cookies_to_remove"), record.cookies_to_remove);
    visit(std::string_view("cookie_sites_to_remove"), record.cookie_sites_to_remove);
}

template <typename Visit>
void visit_report_keys(const CleanReport& record, Visit&& visit)
{
    visit(std::string_view("mode"), ReportMode {"clean"});
    visit(std::string_view("removed_files"), record.removed_files);
    visit(std::string_view("skipped_files"), record.skipped_files);
    visit(std::string_view("freed_bytes"), record.freed_bytes);
    visit(std::string_view("breakdown"), record.breakdown);
    visit(std::string_view("sections"), record.sections);
    visit(std::string_view("admin"), record.admin);
    visit(std::string_view("free_space"), record.free_space);
    visit(std::string_view("min_age_hours"), record.min_age_hours);
    visit(std::string_view("browsers_left_out"), record.browsers_left_out);
    visit(std::string_view("in_use_files"), record.in_use_files);
    visit(std::string_view("changed_files"), record.changed_files);
    visit(std::string_view("kept_recent_files"), record.kept_recent_files);
    visit(std::string_view("unreadable_files"), record.unreadable_files);
    visit(std::string_view("gone_files"), record.gone_files);
    visit(std::string_view("other_run_files"), record.other_run_files);
    visit(std::string_view("failed_files"), record.failed_files);
    visit(std::string_view("failed_steps"), record.failed_steps);
    visit(std::string_view("files_handled"), record.files_handled);
    visit(std::string_view("left_files_listed"), std::uint64_t(record.left_files.size()));
    visit(std::string_view("left_files_unlisted"), record.left_files_unlisted);
    visit(std::string_view("removed_cookies"), record.removed_cookies);
    visit(std::string_view("removed_cookie_sites"), record.removed_cookie_sites);
    visit(std::string_view("kept_cookies"), record.kept_cookies);
    visit(std::string_view("kept_cookie_sites"), record.kept_cookie_sites);
}

// No keys at all for an empty report.
template <typename Visit>
void visit_report_keys(const Report& report, Visit&& visit)
{
    if (const auto* scan = std::get_if<ScanReport>(&report))
        visit_report_keys(*scan, visit);
    else if (const auto* clean = std::get_if<CleanReport>(&report))
        visit_report_keys(*clean, visit);
}

}  // namespace sovex

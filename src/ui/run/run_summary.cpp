/*
 * Turns finished reports and planned cleans into text for the user. Each summary collects its
 * lines in a vector, adding optional ones only when their count, list or flag calls for it, and
 * joins them with line breaks at the end. Wording comes through the caller's `t`, apart from a few
 * pieces taken from `fixed`. The questions are passed on to the functions of the same names in
 * `sovex`, with the real platform's catalogue kind added. Nothing is kept between calls.
 */
#include "ui/run/run_summary.hpp"

#include "platform/platform.hpp"
#include "support/format_bytes.hpp"
#include "ui/app/fixed_texts.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace sovex::ui {

namespace {

std::string joined(const std::vector<std::string>& items, std::string_view separator)
{
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The separator goes before every item but the first, so none trails; an empty list gives
        // an empty string.
        if (i > 0)
            out += separator;
        out += items[i];
    }
    return out;
}

// What the run left alone on purpose: recent files, open browsers.
void add_left_alone(std::vector<std::string>& lines, std::uint64_t min_age_hours,
                    const std::vector<std::string>& browsers, const Translate& t)
{
    // Zero hours means no age limit to report, so no line is added.
    if (min_age_hours > 0)
        lines.push_back(t("summary_age", {{"hours", min_age_hours}}));
    for (const std::string& browser : browsers)
        lines.push_back(t("summary_browser_open", {{"browser", browser}}));
}

// The sections' steps in the order a clean runs them: files first, in
// section order, then the Recycle Bin, DNS and clipboard steps, also in it.
std::string step_names(SectionSet sections, const Translate& t)
{
    std::vector<std::string> names;
    // Walking ALL_SECTIONS rather than the set fixes the order of the names, whatever order the
    // sections were chosen in.
    for (const Section section : ALL_SECTIONS) {
        if (sections.contains(section))
            names.push_back(t("section_" + std::string(section_code(section)), {}));
    }
    return joined(names, ", ");
}

}  // namespace

std::string scan_summary(const ScanReport& report, const Translate& t)
{
    std::vector<std::string> lines {
        t("scan_summary_1", {{"size", format_bytes(report.total_size)}}),
        t("scan_summary_2", {{"count", report.total_files}}),
    };
    // What a clean of these sections would do, in its order.
    if (!report.chosen.empty())
        lines.push_back(t("scan_summary_3", {{"steps", step_names(report.chosen, t)}}));
    // Added even when `report.sections` is empty; the line then holds only its fixed lead.
    lines.push_back(std::string(fixed::SECTIONS_LINE) + joined(report.sections, ", "));
    if (report.cookie_sites_to_remove > 0) {
        lines.push_back(t("scan_summary_cookies",
                          {{"cookies", report.cookies_to_remove}, {"sites", report.cookie_sites_to_remove}}));
    }
    add_left_alone(lines, report.min_age_hours, report.browsers_left_out, t);
    if (report.stopped)
        lines.push_back(t("run_stopped", {}));
    return joined(lines, "\n");
}

std::vector<ScanBreakdownEntry> summary_targets(const ScanReport& report)
{
    std::vector<ScanBreakdownEntry> rows = report.breakdown;
    // Stable, so targets of equal size keep the report's order: sizes 5, 9, 5 become 9, then the
    // first 5, then the second.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ScanBreakdownEntry& a, const ScanBreakdownEntry& b) { return a.bytes > b.bytes; });
    return rows;
}

std::vector<ScanBreakdownEntry> summary_targets(const CleanReport&)
{
    return {};
}

std::string summary_target_line(const ScanBreakdownEntry& row)
{
    // No space is put between the count and FILES_WORD, so the constant has to bring its own.
    return row.label + ": " + std::to_string(row.files) + std::string(fixed::FILES_WORD) + ", " + format_bytes(row.bytes);
}

std::string clean_summary(const CleanReport& report, const Translate& t)
{
    // These four lines are always present, and the insertion point further down counts on it:
    // index 2 is the skipped count, index 3 the free space.
    std::vector<std::string> lines {
        t("clean_summary_1", {{"size", format_bytes(report.freed_bytes)}}),
        t("clean_summary_2", {{"count", report.removed_files}}),
        t("clean_summary_3", {{"count", report.skipped_files}}),
        report.free_space ? t("clean_summary_4", {{"size", format_bytes(*report.free_space)}})
                          : t("clean_summary_free_unknown", {}),
    };
    // Only what ran, in its order: a stopped clean names what it reached.
    if (!report.ran.empty()) {
        lines.push_back(t("clean_summary_5", {{"steps", step_names(report.ran, t)}}));
        lines.push_back(std::string(fixed::SECTIONS_RUN_LINE) + joined(report.sections_run, ", "));
    }
    // Why the skipped files were left, each reason that occurred under the
    // skipped count; together they add up to it.
    static constexpr std::array<std::pair<std::uint64_t CleanReport::*, std::string_view>, 7> SKIP_REASONS {{
        {&CleanReport::in_use_files, "clean_summary_in_use"},
        {&CleanReport::changed_files, "clean_summary_changed"},
        {&CleanReport::kept_recent_files, "clean_summary_kept_recent"},
        {&CleanReport::unreadable_files, "clean_summary_unreadable"},
        {&CleanReport::gone_files, "clean_summary_gone"},
        {&CleanReport::other_run_files, "clean_summary_other_run"},
        {&CleanReport::failed_files, "clean_summary_failed"},
    }};
    // Taken only after the push_back calls above, since those may reallocate and invalidate it. It
    // points at the free space line, just below the skipped count.
    auto at = lines.begin() + 3;
    for (const auto& [count, key] : SKIP_REASONS) {
        // insert may reallocate too, so `at` is renewed from its result and moved past the new
        // line, which keeps the table's order. With 2 files in use and 1 gone, those lines land at
        // indexes 3 and 4 and free space moves to 5.
        if (report.*count > 0)
            at = lines.insert(at, "  " + t(key, {{"count", report.*count}})) + 1;
    }
    // Lands after the last reason and before free space, without the indent because failed steps
    // are not part of the skipped count. `at` is not valid after this.
    if (report.failed_steps > 0)
        lines.insert(at, t("clean_summary_failed_steps", {{"count", report.failed_steps}}));
    // Only where a keep list had cookie databases pruned rather than deleted.
    if (report.removed_cookies + report.kept_cookies > 0) {
        // The sum is tested so that kept cookies alone still give the line, as with 0 removed and
        // 12 kept.
        lines.push_back(t("clean_summary_cookies", {{"removed", report.removed_cookies},
                                                    {"sites", report.removed_cookie_sites},
                                                    {"kept", report.kept_cookies},
                                                    {"kept_sites", report.kept_cookie_sites}}));
    }
    add_left_alone(lines, report.min_age_hours, report.browsers_left_out, t);
    if (report.stopped)
        lines.push_back(t("run_stopped", {}));
    return joined(lines, "\n");
}

std::string clean_question(SectionSet sections, const Translate& t)
{
    const CleanChoice choice {sections, ALL_BROWSER_DATA, platform::real_platform().catalogue_kind()};
    return sovex::clean_question(choice, t);
}

std::string plan_question(const CleanPlan& plan, const Translate& t)
{
    // The qualified call reaches the three-argument function in `sovex`, not this one.
    return sovex::plan_question(plan, platform::real_platform().catalogue_kind(), t);
}

}  // namespace sovex::ui

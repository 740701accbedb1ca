#pragma once

#include "engine/sections.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace sovex {

class ScanFiles;

// One scanned target: (label, file count, bytes); labels are not unique.
struct ScanBreakdownEntry {
    std::string label;
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;

    bool operator==(const ScanBreakdownEntry&) const = default;
};

// Its keys and their order: visit_report_keys (engine/report_keys.hpp).
struct ScanReport {
    std::uint64_t total_size = 0;
    std::uint64_t total_files = 0;
    std::vector<ScanBreakdownEntry> breakdown;  // one per target, in target order
    std::vector<std::string> sections;          // the labels of the chosen sections
    bool admin = false;
    // Free bytes of the system drive; nothing when the system could not tell
    // (written as -1, a whole number no drive has).
    std::optional<std::uint64_t> free_space = 0;
    std::uint64_t min_age_hours = 0;  // the age filter of the run; 0: off
    // The browsers found running, whose targets were left out, in catalogue order.
    std::vector<std::string> browsers_left_out {};
    // With a cookie keep list: the cookies (rows) and sites a clean would
    // take from the cookie databases, which themselves stay.
    std::uint64_t cookies_to_remove = 0;
    std::uint64_t cookie_sites_to_remove = 0;
    bool stopped = false;  // ended early on a stop request; not one of the keys
    SectionSet chosen {};  // the sections of `sections`; not one of the keys
    // Every file counted, for a review and a clean of a plan; not one of the keys.
    std::shared_ptr<const ScanFiles> files {};
};

// Why a clean left a file where it was (a file already gone is not left).
enum class LeftReason { in_use, changed, kept_recent, unreadable, other_run, failed };

// One file a clean left, its path as the activity log writes it.
struct LeftFile {
    std::string path;
    LeftReason reason;
    bool operator==(const LeftFile&) const = default;
};

// A clean lists at most this many of the files it left (a list of a million
// would weigh more than the rest of the report); the rest are only counted.
inline constexpr std::size_t LEFT_FILES_LISTED = 10000;

// Its keys and their order: visit_report_keys (engine/report_keys.hpp).
struct CleanReport {
    std::uint64_t removed_files = 0;
    std::uint64_t skipped_files = 0;
    std::uint64_t freed_bytes = 0;
    // Ordered map label -> bytes removed, in the order of each label's first removal.
    std::vector<std::pair<std::string, std::uint64_t>> breakdown;
    std::vector<std::string> sections;  // the labels of the chosen sections
    bool admin = false;
    std::optional<std::uint64_t> free_space = 0;  // as in ScanReport
    std::uint64_t min_age_hours = 0;  // the age filter of the run; 0: off
    std::vector<std::string> browsers_left_out {};  // as in ScanReport
    // Every file the clean handled and did not remove counts in skipped_files
    // and in exactly one of these, so that they add up to it:
    std::uint64_t in_use_files = 0;  // another program held it
    // No longer what was listed or scanned (another entry, size, last change or owner).
    std::uint64_t changed_files = 0;
    std::uint64_t kept_recent_files = 0;  // changed since it was listed, within the age filter
    std::uint64_t unreadable_files = 0;   // its folder could not be opened or read
    std::uint64_t gone_files = 0;         // not where it was listed: removed, or its folder moved, by someone else
    std::uint64_t other_run_files = 0;    // taken by another clean of this program running at the same time
    std::uint64_t failed_files = 0;       // the system refused, or removing it was not safe (the log says why)
    std::uint64_t failed_steps = 0;       // Recycle Bin, DNS or clipboard steps that failed; not files
    std::uint64_t files_handled = 0;      // removed_files + skipped_files
    // With a cookie keep list: the cookies (rows) and sites taken from the
    // cookie databases, and those kept. A database left whole counts in
    // skipped_files (locked: in_use_files; else failed_files).
    std::uint64_t removed_cookies = 0;
    std::uint64_t removed_cookie_sites = 0;
    std::uint64_t kept_cookies = 0;
    std::uint64_t kept_cookie_sites = 0;
    bool stopped = false;  // ended early on a stop request; not one of the keys
    // The sections whose files the clean went through or whose step ran (a
    // stopped clean: only those it reached), and their labels; not keys.
    SectionSet ran {};
    std::vector<std::string> sections_run {};
    // The files left for one of the reasons above (gone ones aside), in the
    // order met, at most LEFT_FILES_LISTED; not one of the keys (they give
    // its size and the count of the files left beyond it).
    std::vector<LeftFile> left_files {};
    std::uint64_t left_files_unlisted = 0;
};

// Each reason a file is left: the count it goes into and the key of its
// name; the one place that pairs them.
struct LeftReasonRow {
    LeftReason reason;
    std::uint64_t CleanReport::*count;
    std::string_view key;
};
inline constexpr LeftReasonRow LEFT_REASONS[] = {
    {LeftReason::in_use, &CleanReport::in_use_files, "left_reason_in_use"},
    {LeftReason::changed, &CleanReport::changed_files, "left_reason_changed"},
    {LeftReason::kept_recent, &CleanReport::kept_recent_files, "left_reason_kept_recent"},
    {LeftReason::unreadable, &CleanReport::unreadable_files, "left_reason_unreadable"},
    {LeftReason::other_run, &CleanReport::other_run_files, "left_reason_other_run"},
    {LeftReason::failed, &CleanReport::failed_files, "left_reason_failed"},
};

// Records a file a clean left, by the count it went into; past
// LEFT_FILES_LISTED only counted. A file already gone is not left.
inline void note_left_file(CleanReport& report, std::uint64_t CleanReport::*counted_in, const std::string& path)
{
    for (const LeftReasonRow& row : LEFT_REASONS) {
        if (row.count != counted_in)
            continue;
        if (report.left_files.size() < LEFT_FILES_LISTED)
            report.left_files.push_back({path, row.reason});
        else
            ++report.left_files_unlisted;
        return;
    }
}

// The report of the last completed run; monostate until one completes.
using Report = std::variant<std::monostate, ScanReport, CleanReport>;

}  // namespace sovex

#pragma once

#include <cstdint>
#include <memory>
#include <string>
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
    std::uint64_t free_space = 0;
    std::uint64_t min_age_hours = 0;  // the age filter of the run; 0: off
    // The browsers found running, whose targets were left out, in catalogue order.
    std::vector<std::string> browsers_left_out {};
    bool stopped = false;  // ended early on a stop request; not one of the keys
    // Every file counted, for a review and a clean of a plan; not one of the keys.
    std::shared_ptr<const ScanFiles> files {};
};

// Its keys and their order: visit_report_keys (engine/report_keys.hpp).
struct CleanReport {
    std::uint64_t removed_files = 0;
    std::uint64_t skipped_files = 0;
    std::uint64_t freed_bytes = 0;
    // Ordered map label -> bytes removed, in the order of each label's first removal.
    std::vector<std::pair<std::string, std::uint64_t>> breakdown;
    std::vector<std::string> sections;
    bool admin = false;
    std::uint64_t free_space = 0;
    std::uint64_t min_age_hours = 0;  // the age filter of the run; 0: off
    std::vector<std::string> browsers_left_out {};  // as in ScanReport
    // Files left because another program held them; each also counts in
    // skipped_files, which stays the count of everything not removed.
    std::uint64_t in_use_files = 0;
    // Files of a plan left because they were no longer what the scan saw
    // (another entry, size or last change); each also counts in skipped_files.
    std::uint64_t changed_files = 0;
    bool stopped = false;  // ended early on a stop request; not one of the keys
};

// The report of the last completed run; monostate until one completes.
using Report = std::variant<std::monostate, ScanReport, CleanReport>;

}  // namespace sovex

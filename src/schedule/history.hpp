#pragma once
// The record of cleaning runs: one JSON line per run, appended when the run
// ends, the last HISTORY_KEPT runs kept. The file is the program's own; one
// that is a link is never followed or replaced, and one the program cannot
// read is moved aside whole before a new one starts, so nothing the user had
// in it is lost.

#include "platform/platform.hpp"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sovex {

enum class RunTrigger { manual, schedule, low_space };
enum class RunResult { done, stopped, failed };

std::string_view trigger_code(RunTrigger trigger);   // "manual", "schedule", "low-space"
std::string_view result_code(RunResult result);      // "done", "stopped", "failed"

struct HistoryEntry {
    // Local time with its offset from UTC: "2026-12-18T12:00:04+01:00".
    std::string started;
    std::string ended;
    RunTrigger trigger = RunTrigger::manual;
    std::vector<std::string> sections;  // the sections' codes
    std::uint64_t removed_files = 0;
    std::uint64_t skipped_files = 0;
    std::uint64_t freed_bytes = 0;
    RunResult result = RunResult::done;
    std::string reason;  // failed only

    bool operator==(const HistoryEntry&) const = default;
};

inline constexpr std::size_t HISTORY_KEPT = 1000;

// Where the program keeps its own state: %LOCALAPPDATA%\Sovex on Windows,
// $XDG_STATE_HOME/sovex (else ~/.local/state/sovex) elsewhere; empty when the
// system names neither.
std::filesystem::path state_folder(const platform::Platform& platform);
std::filesystem::path history_file(const platform::Platform& platform);

// `moment` as HistoryEntry's times are written; empty when the system cannot tell.
std::string history_time(std::time_t moment);

// One entry's line, without its line end.
std::string history_line(const HistoryEntry& entry);

struct HistoryRead {
    std::vector<HistoryEntry> entries;  // oldest first
    // Why the file cannot be read: a link, not a regular file, too large, a
    // line that is not a run's record. Empty when it was read or is missing.
    std::string error;
};
HistoryRead read_history(const std::filesystem::path& file);

struct HistoryAppend {
    std::string error;  // empty when the run was recorded
    // Where an unreadable file was moved before a new one started.
    std::filesystem::path moved_to;
};
// Appends `entry`, keeping the last `kept` entries. Waits a moment for another
// process appending at the same time.
HistoryAppend append_history(const std::filesystem::path& file, const HistoryEntry& entry,
                             std::size_t kept = HISTORY_KEPT);

// The newest run that was not started by hand.
std::optional<HistoryEntry> last_automatic_run(const std::vector<HistoryEntry>& entries);

}  // namespace sovex

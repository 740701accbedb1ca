#pragma once
// Running a command with the engine: its log on standard error, its report
// on standard output.

#include "cli/cli_options.hpp"
#include "schedule/history.hpp"
#include "support/run_filters.hpp"

#include <optional>
#include <string>

namespace sovex::cli {

struct CommandRun {
    // A clean with a trigger appends its line to the history.
    std::optional<RunTrigger> record;
    // A clean that left files (skipped, in use, changed) ends with
    // EXIT_FILES_LEFT instead of EXIT_COMPLETED.
    bool files_left_status = false;
};

// The exit status: EXIT_COMPLETED, EXIT_FILES_LEFT, EXIT_FAILED, or the stop
// signal's.
int run_command(const CliOptions& options, const std::string& language, const RunFilters& filters,
                const CommandRun& how = {});

}  // namespace sovex::cli

#pragma once
// sovex-cli schedule and sovex-cli auto: automatic cleaning from the command
// line, and the run the system's task starts.

#include "cli/cli_options.hpp"
#include "support/settings.hpp"
#include "support/settings_read.hpp"

#include <string>

namespace sovex::cli {

// The schedule on standard output: its code ("off", "daily", "low-space 10"),
// then, while on, "sections: " and "next_run: " lines. Where the settings
// and the system disagree, standard error says so.
int print_schedule(const Settings& settings, const std::string& language);

// Registers the task and stores the choice, both or neither.
int set_schedule(const CliOptions& options, const std::string& language);

// The saved choice, cleaned without a question, with the keep list, the
// browsers found running left alone and an age of at least a day; one run at
// a time; every run that starts is recorded in the history.
int run_auto(const SettingsRead& read, const std::string& language);

}  // namespace sovex::cli

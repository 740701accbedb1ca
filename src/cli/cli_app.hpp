#pragma once

#include <span>
#include <string>

namespace sovex::cli {

inline constexpr int EXIT_COMPLETED = 0;
inline constexpr int EXIT_FAILED = 1;
inline constexpr int EXIT_USAGE = 2;
// auto: the clean ran and left files (skipped, in use, changed).
inline constexpr int EXIT_FILES_LEFT = 3;
// auto: another automatic run holds the lock; this one did not start.
inline constexpr int EXIT_LOCKED = 4;
// A run stopped by a signal: 128 plus its number, as a shell reports a program the signal ended.
inline constexpr int EXIT_INTERRUPTED = 130;  // SIGINT, Ctrl-C
inline constexpr int EXIT_TERMINATED = 143;   // SIGTERM

// The whole of sovex-cli: the arguments after the program's name in, the exit
// status out. The report goes to standard output, the activity log to standard error.
int run_cli(std::span<const std::string> arguments);

}  // namespace sovex::cli

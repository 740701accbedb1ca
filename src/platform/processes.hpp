#pragma once
// Starting other programs, one file per OS (processes_posix.cpp,
// processes_windows.cpp); the Platform methods of the same names call these.

#include <string_view>

namespace sovex::platform::processes {

// Runs the line through the command interpreter with its output discarded,
// waits and returns its exit status; PlatformError when it cannot start.
int run_shell_wait(std::string_view command_line);

// Starts the line through the command interpreter and returns at once.
void start_shell(std::string_view command_line);

// Opens the address in the default browser without waiting for it.
void open_url(std::string_view url);

}  // namespace sovex::platform::processes

#pragma once
// Starting other programs, one file per OS (processes_posix.cpp,
// processes_windows.cpp); the Platform methods of the same names call these.

#include <string>
#include <string_view>
#include <vector>

namespace sovex::platform::processes {

// Runs the line through the command interpreter with its output discarded,
// waits and returns its exit status; PlatformError when it cannot start.
int run_shell_wait(std::string_view command_line);

// What a program run to its end said: its exit status (128 plus the signal
// that ended it) and what it wrote to either output.
struct ProgramRun {
    int status = 0;
    std::string output;
};

// Runs the program `arguments[0]`, looked up in PATH, with the rest as its
// arguments, no shell between; PlatformError when it cannot start. POSIX
// only: it drives systemctl.
ProgramRun run_program(const std::vector<std::string>& arguments);

// Starts the line through the command interpreter and returns at once.
void start_shell(std::string_view command_line);

// Opens the address in the default browser without waiting for it.
void open_url(std::string_view url);

}  // namespace sovex::platform::processes

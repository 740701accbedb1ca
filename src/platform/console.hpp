#pragma once
// What a command-line program needs to know about its console.

namespace sovex::platform {

// True when standard input is an interactive terminal (not a pipe, file or NUL).
bool stdin_is_terminal();

// True when standard error is an interactive terminal.
bool stderr_is_terminal();

// Width of standard error's terminal in characters; 0 when it is not one.
int stderr_columns();

// Makes the console show the UTF-8 we write (paths with accents); no-op elsewhere.
void use_utf8_console_output();

// Ignores SIGPIPE, so writing to a pipe nobody reads fails as a write instead
// of ending the program, and gives a closed standard descriptor the null
// device, so no file opened later takes its number and receives our output.
// No-op on Windows, which has neither problem.
void prepare_standard_streams();

// How the user or the system asked the program to stop.
enum class StopSignal {
    interrupt,  // SIGINT; Ctrl-C or Ctrl-Break on Windows
    terminate,  // SIGTERM; closing the console, logging off or shutting down on Windows
};
using StopHandler = void (*)(StopSignal signal) noexcept;

// From now on the first stop signal calls `on_stop` instead of ending the
// program; a second one ends it at once, as it would have without this, for a
// run that does not stop. `on_stop` runs in a signal handler or on a system
// thread: it may only touch lock-free atomics. A signal ignored when the
// program started (a background job's SIGINT) stays ignored.
void handle_stop_signals(StopHandler on_stop);

}  // namespace sovex::platform

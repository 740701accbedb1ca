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

}  // namespace sovex::platform

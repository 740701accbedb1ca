#include "platform/console.hpp"

#include <windows.h>

namespace sovex::platform {

namespace {

// _isatty also answers true for NUL and serial ports; only a console has a mode.
bool is_console(DWORD which)
{
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(which), &mode) != FALSE;
}

}  // namespace

bool stdin_is_terminal()
{
    return is_console(STD_INPUT_HANDLE);
}

bool stderr_is_terminal()
{
    return is_console(STD_ERROR_HANDLE);
}

int stderr_columns()
{
    CONSOLE_SCREEN_BUFFER_INFO info {};
    if (!::GetConsoleScreenBufferInfo(::GetStdHandle(STD_ERROR_HANDLE), &info))
        return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

void use_utf8_console_output()
{
    ::SetConsoleOutputCP(CP_UTF8);
}

}  // namespace sovex::platform

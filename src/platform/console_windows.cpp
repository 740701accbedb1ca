#include "platform/console.hpp"

#include <windows.h>

#include <atomic>

namespace sovex::platform {

namespace {

std::atomic<StopHandler> stop_handler {nullptr};
std::atomic<bool> stop_seen {false};

// _isatty also answers true for NUL and serial ports; only a console has a mode.
bool is_console(DWORD which)
{
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(which), &mode) != FALSE;
}

// Runs on a thread the system starts for each console event.
BOOL WINAPI on_console_event(DWORD event)
{
    const StopHandler handler = stop_handler.load();
    // FALSE passes the event on to the default handler, which ends the program.
    if (!handler || stop_seen.exchange(true))
        return FALSE;
    const bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    handler(interrupt ? StopSignal::interrupt : StopSignal::terminate);
    if (!interrupt) {
        // After a close, log-off or shutdown event the system ends the process
        // as soon as this returns; waiting here lets the run write its report
        // first (within the system's few seconds). The program's exit ends this thread.
        ::Sleep(INFINITE);
    }
    return TRUE;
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

void prepare_standard_streams() {}

void handle_stop_signals(StopHandler on_stop)
{
    stop_handler.store(on_stop);
    stop_seen.store(false);
    ::SetConsoleCtrlHandler(on_console_event, TRUE);
}

}  // namespace sovex::platform

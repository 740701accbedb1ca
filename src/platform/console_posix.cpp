#include "platform/console.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

namespace sovex::platform {

bool stdin_is_terminal()
{
    return ::isatty(STDIN_FILENO) == 1;
}

bool stderr_is_terminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

int stderr_columns()
{
    winsize size {};
    if (!stderr_is_terminal() || ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_col;
}

void use_utf8_console_output() {}

}  // namespace sovex::platform

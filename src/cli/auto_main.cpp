// What Task Scheduler starts for automatic cleaning on Windows: sovex-cli's
// "auto" command in a program of the Windows subsystem, which gets no console,
// so no window flashes on the user's screen.
#include "cli/cli_app.hpp"

#include <string>

int main()
{
    const std::string arguments[] = {"auto"};
    return sovex::cli::run_cli(arguments);
}

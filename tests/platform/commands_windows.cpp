/*
 * Supplies the same commands in cmd.exe syntax, with the single-percent loop variable of a command
 * line, not a batch file.
 */
#include "platform_test_commands.hpp"

#include "platform/platform.hpp"

namespace sovex::test::commands {

const char* const pipe_succeeds = "echo hello | findstr hello > NUL";
const char* const large_output
    = "for /L %i in (1,1,6000) do @echo 0123456789012345678901234567890123456789012345678901234567890123456789";

std::string wait_for_then_create(const std::filesystem::path& go, const std::filesystem::path& done)
{
    const std::string go_text = platform::path_to_utf8(go);
    const std::string done_text = platform::path_to_utf8(done);
    // Two pings take about a second, so 600 rounds wait roughly ten minutes before giving up.
    return "for /L %i in (1,1,600) do @if exist \"" + go_text + "\" (echo done> \"" + done_text
           + "\" & exit) else (ping -n 2 127.0.0.1 > NUL)";
}

}  // namespace sovex::test::commands

/*
 * Supplies POSIX shell command lines as plain text; running them is left to the tests.
 */
#include "platform_test_commands.hpp"

namespace sovex::test::commands {

const char* const pipe_succeeds = "echo hello | grep -q hello";
const char* const large_output = "head -c 1000000 /dev/zero; head -c 1000000 /dev/zero >&2";

std::string wait_for_then_create(const std::filesystem::path& go, const std::filesystem::path& done)
{
    // Polls every 0.05 seconds with no limit; the redirected `:` creates an empty file.
    return "while [ ! -e '" + go.string() + "' ]; do sleep 0.05; done; : > '" + done.string() + "'";
}

}  // namespace sovex::test::commands

#pragma once

#include <filesystem>
#include <string>

// Command lines for the tests, in the dialect of each system's interpreter.
namespace sovex::test::commands {

extern const char* const pipe_succeeds;
extern const char* const large_output;
std::string wait_for_then_create(const std::filesystem::path& go, const std::filesystem::path& done);

}  // namespace sovex::test::commands

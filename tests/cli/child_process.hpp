#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sovex::test {

struct ChildResult {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// Runs the program with this process's environment, `input` on a pipe as its
// standard input (so never a terminal), and collects both output streams.
ChildResult run_child(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      std::string_view input = {});

}  // namespace sovex::test

#pragma once
// Reading what sovex-cli writes: its lines and its stamped log messages.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace sovex::test {

// Lines without their ends; Windows writes CR LF to standard output and error.
inline std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The log messages of standard error, each checked for its "[HH:MM:SS] " stamp.
inline std::vector<std::string> log_messages(const std::string& err)
{
    static const std::regex stamped(R"(\[\d\d:\d\d:\d\d\] (.*))");
    std::vector<std::string> messages;
    for (const std::string& line : lines_of(err)) {
        std::smatch match;
        if (std::regex_match(line, match, stamped))
            messages.push_back(match[1]);
        else
            ADD_FAILURE() << "not a log line: " << line;
    }
    return messages;
}

}  // namespace sovex::test

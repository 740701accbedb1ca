#pragma once
// The Unix side of Wine, for tests that need what no Windows call makes there:
// symbolic links and drive letters.

#include <filesystem>
#include <functional>
#include <string>

namespace sovex::test {

// The Unix path of a Windows path under Wine; empty elsewhere.
std::string wine_unix_path(const std::filesystem::path& path);

// Runs a Unix program under Wine, then waits until `done` holds: Wine may
// signal the end of a Unix process before its work is visible.
bool run_unix(const wchar_t* program, std::wstring line, const std::function<bool()>& done);

// A UTF-8 text in double quotes, as one argument of a command line.
std::wstring unix_argument(const std::string& text);

}  // namespace sovex::test

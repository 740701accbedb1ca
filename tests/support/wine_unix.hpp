#pragma once
// The Unix side of Wine, for tests that need what no Windows call makes there:
// symbolic links, drive letters, mounts and names Windows forbids.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace sovex::test {

// The Unix path of a Windows path under Wine; empty elsewhere.
std::string wine_unix_path(const std::filesystem::path& path);

// Runs a Unix program under Wine, then waits until `done` holds: Wine may
// signal the end of a Unix process before its work is visible.
bool run_unix(const wchar_t* program, std::wstring line, const std::function<bool()>& done);

// A UTF-8 text in double quotes, as one argument of a command line.
std::wstring unix_argument(const std::string& text);

// Runs `script` with sh on the Unix side, `arguments` as $1, $2...; true when
// it ended with status 0 (false at once outside Wine).
bool run_unix_shell(const std::string& script, const std::vector<std::string>& arguments);

}  // namespace sovex::test

// The Unix side of Wine for the Windows tests (see wine_unix.hpp).
#include "wine_unix.hpp"

#include "platform/platform.hpp"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace sovex::test {

namespace fs = std::filesystem;

std::string wine_unix_path(const fs::path& path)
{
    using Convert = char*(CDECL*)(const wchar_t*);
    const auto convert = reinterpret_cast<Convert>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!convert)
        return {};
    char* text = convert(path.c_str());
    if (!text)
        return {};
    std::string result(text);
    ::HeapFree(::GetProcessHeap(), 0, text);
    return result;
}

bool run_unix(const wchar_t* program, std::wstring line, const std::function<bool()>& done)
{
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    if (!::CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    ::WaitForSingleObject(process.hProcess, 10000);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    for (int attempt = 0; attempt < 500 && !done(); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

std::wstring unix_argument(const std::string& text)
{
    // Wine splits the line as CommandLineToArgvW does: backslashes are plain
    // unless a quote follows them.
    const std::wstring wide = platform::path_from_utf8(text).wstring();
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : wide) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

bool run_unix_shell(const std::string& script, const std::vector<std::string>& arguments)
{
    if (!platform::is_wine())
        return false;
    // Wine gives no exit status of a Unix program: the script leaves it in a
    // file of the prefix's drive C, which lies in the build tree.
    static std::atomic<unsigned> count {0};
    const fs::path status = L"C:\\sovex-shell-" + std::to_wstring(::GetCurrentProcessId()) + L"-"
        + std::to_wstring(count++) + L".status";
    const std::string status_unix = wine_unix_path(status);
    if (status_unix.empty())
        return false;
    std::wstring line = L"sh -c " + unix_argument("( " + script + " ); echo $? > \"$0\"") + L" "
        + unix_argument(status_unix);
    for (const std::string& argument : arguments)
        line += L" " + unix_argument(argument);
    const bool ended = run_unix(L"Z:\\bin\\sh", line, [&] {
        return ::GetFileAttributesW(status.c_str()) != INVALID_FILE_ATTRIBUTES;
    });
    int code = -1;
    if (ended)
        std::ifstream(status) >> code;
    ::DeleteFileW(status.c_str());
    return code == 0;
}

}  // namespace sovex::test

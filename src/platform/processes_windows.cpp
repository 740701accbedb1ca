// Command lines through the system's cmd.exe with no console window, and
// addresses through the shell.
#include "platform/processes.hpp"

#include "platform/platform.hpp"
#include "platform/windows_files.hpp"

#include <windows.h>
#include <shellapi.h>  // hidden by WIN32_LEAN_AND_MEAN

#include <array>
#include <vector>

namespace sovex::platform::processes {
namespace {

using windows_files::error_text;
using windows_files::Handle;
using windows_files::last_error_text;
using windows_files::widen;

// The system's own cmd.exe by full path, so a cmd.exe in the working folder is never picked up.
std::wstring command_interpreter()
{
    std::array<wchar_t, MAX_PATH> folder {};
    const UINT length = ::GetSystemDirectoryW(folder.data(), UINT(folder.size()));
    if (length == 0 || length >= folder.size())
        return L"cmd.exe";
    return std::wstring(folder.data(), length) + L"\\cmd.exe";
}

// Starts `cmd.exe /c <command_line>` with no console window. With `output`,
// the child's standard output and error go there and its input reads NUL;
// only those handles are inherited, so two commands run at the same moment
// from two threads never hold each other's pipes open.
PROCESS_INFORMATION start_interpreter(std::string_view command_line, HANDLE output)
{
    const std::wstring interpreter = command_interpreter();
    std::wstring line = L"\"" + interpreter + L"\" /c " + widen(command_line);

    STARTUPINFOEXW startup {};
    startup.StartupInfo.cb = sizeof startup;
    DWORD flags = CREATE_NO_WINDOW;
    Handle input;
    std::vector<char> attribute_storage;
    HANDLE inherited[2] = {nullptr, output};
    if (output) {
        SECURITY_ATTRIBUTES inheritable {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        input = Handle(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                     OPEN_EXISTING, 0, nullptr));
        if (!input)
            throw PlatformError(last_error_text("NUL"));
        inherited[0] = input.get();
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        attribute_storage.resize(size);
        startup.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attribute_storage.data());
        if (!::InitializeProcThreadAttributeList(startup.lpAttributeList, 1, 0, &size)
            || !::UpdateProcThreadAttribute(startup.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                            sizeof inherited, nullptr, nullptr))
            throw PlatformError(last_error_text("cmd.exe"));
        startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdInput = input.get();
        startup.StartupInfo.hStdOutput = output;
        startup.StartupInfo.hStdError = output;
        flags |= EXTENDED_STARTUPINFO_PRESENT;
    }
    PROCESS_INFORMATION process {};
    const BOOL started = ::CreateProcessW(interpreter.c_str(), line.data(), nullptr, nullptr, output ? TRUE : FALSE,
                                          flags, nullptr, nullptr, &startup.StartupInfo, &process);
    const DWORD error = ::GetLastError();
    if (startup.lpAttributeList)
        ::DeleteProcThreadAttributeList(startup.lpAttributeList);
    if (!started)
        throw PlatformError("cmd.exe: " + error_text(error));
    return process;
}

}  // namespace

int run_shell_wait(std::string_view command_line)
{
    SECURITY_ATTRIBUTES inheritable {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_raw = nullptr;
    HANDLE write_raw = nullptr;
    if (!::CreatePipe(&read_raw, &write_raw, &inheritable, 0))
        throw PlatformError(last_error_text("CreatePipe"));
    Handle read_end(read_raw);
    Handle write_end(write_raw);
    ::SetHandleInformation(read_end.get(), HANDLE_FLAG_INHERIT, 0);

    const PROCESS_INFORMATION process = start_interpreter(command_line, write_end.get());
    Handle process_handle(process.hProcess);
    Handle thread_handle(process.hThread);
    write_end = Handle();

    // Collected only so the command never blocks on a full pipe.
    std::array<char, 4096> buffer {};
    DWORD got = 0;
    while (::ReadFile(read_end.get(), buffer.data(), DWORD(buffer.size()), &got, nullptr) && got > 0) {
    }
    if (::WaitForSingleObject(process_handle.get(), INFINITE) != WAIT_OBJECT_0)
        throw PlatformError(last_error_text("cmd.exe"));
    DWORD exit_code = 0;
    if (!::GetExitCodeProcess(process_handle.get(), &exit_code))
        throw PlatformError(last_error_text("cmd.exe"));
    return int(exit_code);
}

void start_shell(std::string_view command_line)
{
    const PROCESS_INFORMATION process = start_interpreter(command_line, nullptr);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
}

void open_url(std::string_view url)
{
    const std::wstring address = widen(url);
    const auto result = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result <= 32)
        throw PlatformError(std::string(url) + ": " + error_text(DWORD(result)));
}

}  // namespace sovex::platform::processes

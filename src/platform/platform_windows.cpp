// Windows implementation: the shell32 and kernel32 calls the program relies
// on; command lines go through cmd.exe (processes_windows.cpp). Wide-character
// APIs throughout.
#include "platform/browsers.hpp"
#include "platform/platform.hpp"
#include "platform/processes.hpp"
#include "platform/windows_files.hpp"

#include <windows.h>
#include <shellapi.h>  // hidden by WIN32_LEAN_AND_MEAN
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <ctime>
#include <optional>
#include <vector>

namespace sovex::platform {
namespace {

namespace fs = std::filesystem;
using windows_files::last_error_text;
using windows_files::narrow;
using windows_files::widen;

static_assert(sizeof(MEMORYSTATUSEX) == 64, "MEMORYSTATUSEX must be the 64-byte record");

// An absent variable gives nothing; a present but empty one gives an empty text.
std::optional<std::wstring> env_value(const wchar_t* name)
{
    ::SetLastError(ERROR_SUCCESS);
    const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return ::GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt : std::optional<std::wstring>(L"");
    std::wstring value(size, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(name, value.data(), size);
    value.resize(length < size ? length : 0);
    return value;
}

template <typename Function>
Function shell32_function(const char* name)
{
    HMODULE shell32 = ::GetModuleHandleW(L"shell32.dll");
    if (!shell32)
        shell32 = ::LoadLibraryW(L"shell32.dll");
    if (!shell32)
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(shell32, name)));
}

// The account's profile folder as the shell keeps it (from the profile list
// in the registry, not from USERPROFILE); empty when it cannot be told.
fs::path profile_folder()
{
    wchar_t* folder = nullptr;
    fs::path result;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Profile, KF_FLAG_DONT_VERIFY, nullptr, &folder)) && folder)
        result = fs::path(folder);
    ::CoTaskMemFree(folder);
    return result;
}

class WindowsPlatform final : public Platform {
public:
    bool is_admin() const override
    {
        using IsUserAnAdminFn = BOOL(WINAPI*)();
        const auto is_user_an_admin = shell32_function<IsUserAnAdminFn>("IsUserAnAdmin");
        return is_user_an_admin && is_user_an_admin() != FALSE;
    }

    DiskUsage get_disk_usage() const override
    {
        const std::wstring root = env_value(L"SystemDrive").value_or(L"C:") + L"\\";
        ULARGE_INTEGER available {}, total {}, free {};
        if (!::GetDiskFreeSpaceExW(root.c_str(), &available, &total, &free))
            throw PlatformError(last_error_text(narrow(root)));
        DiskUsage usage;
        usage.total = total.QuadPart;
        usage.free = free.QuadPart;
        usage.used = usage.total - usage.free;
        return usage;
    }

    bool empty_recycle_bin() const override
    {
        using EmptyFn = HRESULT(WINAPI*)(HWND, LPCWSTR, DWORD);
        const auto empty = shell32_function<EmptyFn>("SHEmptyRecycleBinW");
        if (!empty)
            throw PlatformError(last_error_text("SHEmptyRecycleBinW"));
        // 7: no confirmation, no progress window, no sound; no root path: every drive.
        return empty(nullptr, nullptr, SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI | SHERB_NOSOUND) == S_OK;
    }

    MemoryStatus get_memory_status() const override
    {
        MEMORYSTATUSEX record {};
        record.dwLength = 64;
        ::GlobalMemoryStatusEx(&record);  // an unfilled record reads as zeros
        MemoryStatus status;
        status.used = record.ullTotalPhys - record.ullAvailPhys;
        status.total = record.ullTotalPhys;
        status.load = record.dwMemoryLoad;
        return status;
    }

    int run_shell_wait(std::string_view command_line) const override { return processes::run_shell_wait(command_line); }
    void start_shell(std::string_view command_line) const override { processes::start_shell(command_line); }
    void open_url(std::string_view url) const override { processes::open_url(url); }

    bool can_restart_as_admin() const override { return true; }

    bool restart_as_admin() const override
    {
        std::wstring program(MAX_PATH, L'\0');
        for (;;) {
            const DWORD length = ::GetModuleFileNameW(nullptr, program.data(), DWORD(program.size()));
            if (length == 0)
                throw PlatformError(last_error_text("GetModuleFileNameW"));
            if (length < program.size()) {
                program.resize(length);
                break;
            }
            program.resize(program.size() * 2);
        }
        SHELLEXECUTEINFOW request {};
        request.cbSize = sizeof(request);
        request.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
        request.lpVerb = L"runas";
        request.lpFile = program.c_str();
        request.nShow = SW_SHOWNORMAL;
        if (!::ShellExecuteExW(&request)) {
            if (::GetLastError() == ERROR_CANCELLED)
                return false;  // the user said no at the consent prompt
            throw PlatformError(last_error_text(narrow(program)));
        }
        if (request.hProcess) {
            // Ready for input: its window is up, so this one may close.
            ::WaitForInputIdle(request.hProcess, 15000);
            ::CloseHandle(request.hProcess);
        }
        return true;
    }

    fs::path env_root(EnvRoot root) const override
    {
        const std::wstring name = widen(env_root_name(root));
        const std::optional<std::wstring> value = env_value(name.c_str());
        if (value)
            return fs::path(*value);
        switch (root) {
        case EnvRoot::program_data: return fs::path(L"C:\\ProgramData");
        case EnvRoot::windir: return fs::path(L"C:\\Windows");
        case EnvRoot::system_drive: return fs::path(L"C:");
        default: return {};
        }
    }

    std::string system_drive() const override
    {
        if (const std::optional<std::wstring> value = env_value(L"SystemDrive")) {
            if (std::string drive = drive_of(narrow(*value)); !drive.empty())
                return drive;
        }
        // A process started without the variable still knows where Windows is.
        wchar_t folder[MAX_PATH] {};
        const UINT length = ::GetSystemWindowsDirectoryW(folder, MAX_PATH);
        if (length > 0 && length < MAX_PATH) {
            if (std::string drive = drive_of(narrow(std::wstring_view(folder, length))); !drive.empty())
                return drive;
        }
        return "C:";
    }

    fs::path temp_dir() const override
    {
        // The user's TMP and TEMP settings, as GetTempPathW reads them, but
        // without its fall-back to the profile or the Windows folder.
        for (const wchar_t* name : {L"TMP", L"TEMP"}) {
            const std::optional<std::wstring> value = env_value(name);
            if (value && !value->empty())
                return fs::path(*value);
        }
        return {};
    }

    fs::path home_dir() const override
    {
        if (const std::optional<std::wstring> profile = env_value(L"USERPROFILE"); profile && !profile->empty())
            return fs::path(*profile);
        const std::optional<std::wstring> drive = env_value(L"HOMEDRIVE");
        const std::optional<std::wstring> path = env_value(L"HOMEPATH");
        if (drive && path && !path->empty())
            return fs::path(*drive + *path);
        return {};
    }

    std::vector<fs::path> home_dirs() const override
    {
        std::vector<fs::path> homes;
        for (fs::path home : {home_dir(), profile_folder()}) {
            if (home.empty())
                continue;
            const std::wstring& text = home.native();
            const bool known = std::any_of(homes.begin(), homes.end(), [&](const fs::path& other) {
                return ::CompareStringOrdinal(text.c_str(), int(text.size()), other.c_str(), int(other.native().size()),
                                              TRUE) == CSTR_EQUAL;
            });
            if (!known)
                homes.push_back(std::move(home));
        }
        return homes;
    }

    std::vector<Browser> running_browsers(const std::vector<BrowserProfile>& profiles) const override
    {
        return browsers::running(profiles);
    }
};

}  // namespace

const Platform& real_platform()
{
    static const WindowsPlatform instance;
    return instance;
}

fs::path executable_dir()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size())
            return fs::path(std::wstring(buffer.data(), length)).parent_path();
        buffer.resize(buffer.size() * 2);
    }
}

std::string_view native_line_end()
{
    return "\r\n";
}

void set_env_var(std::string_view name, const std::string* value)
{
    const std::wstring key = widen(name);
    const std::wstring text = value ? widen(*value) : std::wstring();
    // The C runtime's copy first, for code that reads it with getenv; it cannot
    // hold an empty value (it removes the variable), the process environment can.
    ::_wputenv_s(key.c_str(), text.c_str());
    ::SetEnvironmentVariableW(key.c_str(), value ? text.c_str() : nullptr);
}

bool is_wine()
{
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

std::optional<ClockTime> local_clock_time(std::time_t moment)
{
    std::tm local {};
    if (::localtime_s(&local, &moment) != 0)
        return std::nullopt;
    return ClockTime {local.tm_hour, local.tm_min, local.tm_sec};
}

void name_current_thread(std::string_view name)
{
    // SetThreadDescription came with Windows 10 1607 and is missing from
    // older MinGW import libraries: looked up, and skipped where absent.
    using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    // Through void (*)(), the cast GCC accepts without -Wcast-function-type.
    static const auto set_description = reinterpret_cast<SetDescription>(reinterpret_cast<void (*)()>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
    if (set_description)
        set_description(::GetCurrentThread(), widen(name.substr(0, 15)).c_str());
}

}  // namespace sovex::platform

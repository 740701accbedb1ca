// Windows implementation: the shell32 and kernel32 calls the program relies
// on, and cmd.exe for command lines. Wide-character APIs throughout.
#include "platform/platform.hpp"
#include "platform/windows_files.hpp"

#include <windows.h>
#include <shellapi.h>  // hidden by WIN32_LEAN_AND_MEAN
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace sovex::platform {
namespace {

namespace fs = std::filesystem;
using windows_files::error_text;
using windows_files::Handle;

static_assert(sizeof(MEMORYSTATUSEX) == 64, "MEMORYSTATUSEX must be the 64-byte record");

std::wstring widen(std::string_view text)
{
    if (text.empty())
        return {};
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(std::size_t(size > 0 ? size : 0), L'\0');
    if (size > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), size);
    return wide;
}

std::string narrow(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(std::size_t(size > 0 ? size : 0), '\0');
    if (size > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

std::string last_error_text(std::string_view what)
{
    return std::string(what) + ": " + error_text(::GetLastError());
}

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

    int run_shell_wait(std::string_view command_line) const override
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

    void start_shell(std::string_view command_line) const override
    {
        const PROCESS_INFORMATION process = start_interpreter(command_line, nullptr);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }

    void open_url(std::string_view url) const override
    {
        const std::wstring address = widen(url);
        const auto result = reinterpret_cast<INT_PTR>(
            ::ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
        if (result <= 32)
            throw PlatformError(std::string(url) + ": " + error_text(DWORD(result)));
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

std::optional<std::string> read_small_regular_file(const fs::path& path, std::size_t max_bytes)
{
    const Handle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // A console, a pipe or a device is not a disk file; reading it could wait forever.
    BY_HANDLE_FILE_INFORMATION info {};
    if (!file || ::GetFileType(file.get()) != FILE_TYPE_DISK || !windows_files::query(file.get(), info)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || windows_files::size_of(info) > max_bytes)
        return std::nullopt;
    // The file may grow after the query: read one byte past the limit to notice.
    std::string bytes;
    char chunk[65536];
    while (bytes.size() <= max_bytes) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), chunk, DWORD(std::min(sizeof chunk, max_bytes + 1 - bytes.size())), &got, nullptr))
            return std::nullopt;
        if (got == 0)
            break;
        bytes.append(chunk, got);
    }
    if (bytes.size() > max_bytes)
        return std::nullopt;
    return bytes;
}

std::string replace_file_contents(const fs::path& target, std::string_view bytes)
{
    if (target.empty())
        return "no file name";
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(L".");
    std::wstring temp_name;
    Handle file;
    for (unsigned attempt = 0; attempt < 100 && !file; ++attempt) {
        temp_name = (folder / (L"." + target.filename().wstring() + L"." + std::to_wstring(::GetCurrentProcessId())
                               + L"." + std::to_wstring(::GetTickCount64() + attempt) + L".tmp"))
                        .wstring();
        HANDLE handle = ::CreateFileW(temp_name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE)
            file = Handle(handle);
        else if (::GetLastError() != ERROR_FILE_EXISTS)
            return last_error_text(narrow(temp_name));
    }
    if (!file)
        return "cannot create a temporary file in " + narrow(folder.wstring());

    std::string failure;
    for (std::size_t done = 0; done < bytes.size() && failure.empty();) {
        const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        DWORD wrote = 0;
        if (!::WriteFile(file.get(), bytes.data() + done, chunk, &wrote, nullptr))
            failure = last_error_text(narrow(temp_name));
        done += wrote;
    }
    if (failure.empty() && !::FlushFileBuffers(file.get()))
        failure = last_error_text(narrow(temp_name));
    file = Handle();
    if (failure.empty()
        && !::MoveFileExW(temp_name.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        failure = last_error_text(narrow(target.wstring()));
    if (!failure.empty())
        ::DeleteFileW(temp_name.c_str());
    return failure;
}

}  // namespace sovex::platform

// Automatic cleaning as a Task Scheduler task of the current user, through
// the Task Scheduler 2.0 COM interface. COM is started and ended by each call,
// so any thread may ask and none is left with COM it did not start.
#include "platform/auto_task.hpp"
#include "platform/task_scheduler_windows.hpp"
#include "platform/windows_files.hpp"

#define SECURITY_WIN32
#include <security.h>
#include <sddl.h>

#include <cstdio>
#include <vector>

namespace fs = std::filesystem;

namespace sovex::platform {
namespace task_scheduler {
namespace {

using windows_files::narrow;
using windows_files::widen;

// The system's message table first; Task Scheduler's own codes live in its library.
std::wstring message_of(HRESULT result)
{
    std::wstring message = windows_files::system_message(DWORD(result));
    if (message.empty()) {
        if (const HMODULE library = ::GetModuleHandleW(L"taskschd.dll"))
            message = windows_files::system_message(DWORD(result), library);
    }
    return message;
}

// The account the task runs as, as the system names it: DOMAIN\name, or the
// SID's text where the account has no such name.
std::wstring current_user()
{
    ULONG size = 0;
    ::GetUserNameExW(NameSamCompatible, nullptr, &size);
    if (size > 0) {
        std::vector<wchar_t> name(size + 1);
        if (::GetUserNameExW(NameSamCompatible, name.data(), &size))
            return std::wstring(name.data(), size);
    }
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        fail("The current user", HRESULT_FROM_WIN32(::GetLastError()));
    const windows_files::Handle owned(token);
    DWORD length = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &length);
    std::vector<unsigned char> information(length);
    wchar_t* sid_text = nullptr;
    if (length == 0 || !::GetTokenInformation(token, TokenUser, information.data(), length, &length)
        || !::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(information.data())->User.Sid, &sid_text))
        fail("The current user", HRESULT_FROM_WIN32(::GetLastError()));
    std::wstring text(sid_text);
    ::LocalFree(sid_text);
    return text;
}

}  // namespace

std::string hresult_text(std::string_view what, HRESULT result)
{
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
    const std::wstring message = message_of(result);
    return std::string(what) + ": " + (message.empty() ? std::string("Windows error") : narrow(message)) + " ("
        + code + ")";
}

Connection connect()
{
    Connection connection;
    HRESULT result = ::CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                        connection.service.put_void());
    if (FAILED(result))
        fail("Task Scheduler", result);
    const VARIANT none = no_value();
    result = connection.service->Connect(none, none, none, none);
    if (FAILED(result))
        fail("Task Scheduler", result);
    const Bstr root(L"\\");
    result = connection.service->GetFolder(root.get(), connection.root.put());
    if (FAILED(result))
        fail("Task Scheduler's root folder", result);
    return connection;
}

std::wstring task_name()
{
    std::vector<wchar_t> name(257);  // UNLEN + 1
    DWORD size = DWORD(name.size());
    if (!::GetUserNameW(name.data(), &size))
        fail("The current user's name", HRESULT_FROM_WIN32(::GetLastError()));
    return L"Sovex automatic cleaning (" + std::wstring(name.data()) + L")";
}

}  // namespace task_scheduler

namespace {

using namespace task_scheduler;

// DATE is local time, in days since 30 December 1899.
std::optional<std::time_t> from_local_date(DATE date)
{
    SYSTEMTIME local {};
    SYSTEMTIME utc {};
    FILETIME file {};
    if (date <= 0 || !::VariantTimeToSystemTime(date, &local) || !::TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc)
        || !::SystemTimeToFileTime(&utc, &file))
        return std::nullopt;
    const ULONGLONG ticks = (ULONGLONG(file.dwHighDateTime) << 32) | file.dwLowDateTime;
    constexpr ULONGLONG UNIX_EPOCH = 116444736000000000ULL;  // 1970-01-01 in 100 ns ticks since 1601
    if (ticks < UNIX_EPOCH)
        return std::nullopt;
    return std::time_t((ticks - UNIX_EPOCH) / 10000000ULL);
}

class TaskSchedulerAuto final : public AutoScheduler {
public:
    fs::path auto_program() const override { return executable_dir() / L"sovex-auto.exe"; }

    // TASK_CREATE_OR_UPDATE swaps the whole definition at once: a refused one
    // leaves the task that was there.
    void install(const AutoTask& task) const override
    {
        const ComScope com;
        const Connection connection = connect();
        const Bstr name(task_name());
        const Bstr xml(widen(task_scheduler_xml(task, narrow(current_user()))));
        const VARIANT none = no_value();
        ComPtr<IRegisteredTask> registered;
        const HRESULT result = connection.root->RegisterTask(name.get(), xml.get(), TASK_CREATE_OR_UPDATE, none, none,
                                                             TASK_LOGON_INTERACTIVE_TOKEN, none, registered.put());
        if (FAILED(result))
            fail("Registering the automatic cleaning task", result);
    }

    void remove() const override
    {
        const ComScope com;
        const Connection connection = connect();
        const Bstr name(task_name());
        const HRESULT result = connection.root->DeleteTask(name.get(), 0);
        if (FAILED(result) && !is_missing(result))
            fail("Removing the automatic cleaning task", result);
    }

    // The interface promises no error here: false when it cannot be told.
    bool installed() const override
    {
        try {
            const ComScope com;
            return registered_task().get() != nullptr;
        } catch (const PlatformError&) {
            return false;
        }
    }

    std::optional<std::time_t> next_run() const override
    {
        try {
            const ComScope com;
            const ComPtr<IRegisteredTask> task = registered_task();
            DATE next = 0;
            if (!task.get() || FAILED(task->get_NextRunTime(&next)))
                return std::nullopt;
            return from_local_date(next);
        } catch (const PlatformError&) {
            return std::nullopt;
        }
    }

private:
    // Ours, or none when it is not there.
    static ComPtr<IRegisteredTask> registered_task()
    {
        const Connection connection = connect();
        const Bstr name(task_name());
        ComPtr<IRegisteredTask> task;
        const HRESULT result = connection.root->GetTask(name.get(), task.put());
        if (FAILED(result) && !is_missing(result))
            fail("The automatic cleaning task", result);
        return task;
    }
};

}  // namespace

const AutoScheduler& real_auto_scheduler()
{
    static const TaskSchedulerAuto instance;
    return instance;
}

}  // namespace sovex::platform

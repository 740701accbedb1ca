// Windows has no per-process limit of open handles that a test could lower,
// so the limit is kept at the executable's import table: once `headroom`
// handles opened through it are open, NtCreateFile and CreateFileW fail as
// out of handles, as opens fail on POSIX at the descriptor limit.
#include "engine_fixture.hpp"
#include "import_patch_windows.hpp"

#include <windows.h>
#include <winternl.h>

#include <memory>
#include <mutex>
#include <unordered_set>

namespace sovex::test {

namespace {

constexpr NTSTATUS STATUS_TOO_MANY_OPENED_FILES = NTSTATUS(0xC000011F);

struct Limit {
    std::mutex mutex;
    std::unordered_set<HANDLE> open;
    std::size_t most = 0;
    std::unique_ptr<ImportPatch> patch;
    decltype(&::NtCreateFile) nt_create_file = nullptr;
    decltype(&::CreateFileW) create_file = nullptr;
    decltype(&::CloseHandle) close_handle = nullptr;
    decltype(&::NtClose) nt_close = nullptr;

    bool full()
    {
        const std::lock_guard lock(mutex);
        return open.size() >= most;
    }
    void opened(HANDLE handle)
    {
        const std::lock_guard lock(mutex);
        open.insert(handle);
    }
    void closed(HANDLE handle)
    {
        const std::lock_guard lock(mutex);
        open.erase(handle);
    }
};

Limit limit;

NTSTATUS NTAPI limited_nt_create_file(PHANDLE handle, ACCESS_MASK access, POBJECT_ATTRIBUTES object,
                                      PIO_STATUS_BLOCK io, PLARGE_INTEGER size, ULONG attributes, ULONG share,
                                      ULONG disposition, ULONG options, PVOID extended, ULONG extended_length)
{
    if (limit.full())
        return STATUS_TOO_MANY_OPENED_FILES;
    const NTSTATUS status = limit.nt_create_file(handle, access, object, io, size, attributes, share, disposition,
                                                 options, extended, extended_length);
    if (status >= 0)
        limit.opened(*handle);
    return status;
}

HANDLE WINAPI limited_create_file(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                  DWORD disposition, DWORD flags, HANDLE model)
{
    if (limit.full()) {
        ::SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return INVALID_HANDLE_VALUE;
    }
    const HANDLE handle = limit.create_file(name, access, share, security, disposition, flags, model);
    if (handle != INVALID_HANDLE_VALUE)
        limit.opened(handle);
    return handle;
}

BOOL WINAPI limited_close_handle(HANDLE handle)
{
    limit.closed(handle);
    return limit.close_handle(handle);
}

NTSTATUS NTAPI limited_nt_close(HANDLE handle)
{
    limit.closed(handle);
    return limit.nt_close(handle);
}

template <typename Function>
ImportPatch::Entry entry(const char* name, Function replacement, Function& original)
{
    return {name, reinterpret_cast<void*>(replacement), reinterpret_cast<void**>(&original)};
}

}  // namespace

OpenFileLimit::OpenFileLimit(int headroom)
{
    limit.open.clear();
    limit.most = std::size_t(headroom);
    limit.patch = std::make_unique<ImportPatch>(std::vector<ImportPatch::Entry> {
        entry("NtCreateFile", &limited_nt_create_file, limit.nt_create_file),
        entry("CreateFileW", &limited_create_file, limit.create_file),
        entry("CloseHandle", &limited_close_handle, limit.close_handle),
        entry("NtClose", &limited_nt_close, limit.nt_close),
    });
    if (limit.patch->patched("NtCreateFile") && limit.patch->patched("CreateFileW")
        && limit.patch->patched("CloseHandle"))
        saved_ = headroom;
    else
        limit.patch.reset();
}

OpenFileLimit::~OpenFileLimit()
{
    limit.patch.reset();
}

}  // namespace sovex::test

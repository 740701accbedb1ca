// The run lock is the lock file held open without sharing: a second open,
// from this process or another, is refused until the handle closes, and the
// system closes it with the process however the process ends.
#include "platform/auto_task.hpp"
#include "platform/windows_files.hpp"

#include <utility>

namespace sovex::platform {
namespace {

HANDLE as_handle(std::intptr_t value)
{
    return reinterpret_cast<HANDLE>(value);
}

}  // namespace

RunLock::RunLock(RunLock&& other) noexcept : handle_(std::exchange(other.handle_, INVALID)) {}

RunLock& RunLock::operator=(RunLock&& other) noexcept
{
    std::swap(handle_, other.handle_);
    return *this;
}

RunLock::~RunLock()
{
    if (held())
        ::CloseHandle(as_handle(handle_));
}

RunLock::Attempt RunLock::try_take(const std::filesystem::path& file)
{
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, never what it names.
    const HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_SHARING_VIOLATION)
            return {Outcome::busy, {}, {}};
        // A folder, or a link to one, is refused as "access denied": say which.
        const DWORD attributes = error == ERROR_ACCESS_DENIED ? ::GetFileAttributesW(file.c_str()) : INVALID_FILE_ATTRIBUTES;
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return {Outcome::failed, {}, path_to_utf8(file) + ": is a link"};
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return {Outcome::failed, {}, path_to_utf8(file) + ": is a folder"};
        return {Outcome::failed, {}, windows_files::failure(file, error)};
    }
    RunLock lock(reinterpret_cast<std::intptr_t>(handle));
    BY_HANDLE_FILE_INFORMATION information {};
    if (!::GetFileInformationByHandle(handle, &information))
        return {Outcome::failed, {}, windows_files::failure(file, ::GetLastError())};
    if (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return {Outcome::failed, {}, path_to_utf8(file) + ": is a link"};
    return {Outcome::taken, std::move(lock), {}};
}

}  // namespace sovex::platform

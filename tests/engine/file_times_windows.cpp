// Setting a file's last write for the age filter's tests.
#include "engine_fixture.hpp"

#include <windows.h>

namespace sovex::test {

bool set_last_write(const std::filesystem::path& file, std::chrono::system_clock::time_point when)
{
    constexpr std::int64_t EPOCH_1970 = 116'444'736'000'000'000;
    const std::int64_t ticks
        = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count() / 100 + EPOCH_1970;
    const FILETIME time {DWORD(ticks & 0xffffffff), DWORD(std::uint64_t(ticks) >> 32)};
    const HANDLE handle = ::CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const bool set = ::SetFileTime(handle, nullptr, nullptr, &time) != FALSE;
    ::CloseHandle(handle);
    return set;
}

}  // namespace sovex::test

// The small whole-file reads and writes of the settings file.
#include "platform/platform.hpp"
#include "platform/posix_calls.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

namespace sovex::platform {

namespace fs = std::filesystem;
using posix_files::errno_text;
using posix_files::Fd;

// The result's outcome tells the cases apart; bytes are filled only for a complete read and the
// error text only for a failure.
SmallFileRead read_small_regular_file(const fs::path& path, std::size_t max_bytes)
{
    using Outcome = SmallFileRead::Outcome;
    const auto failed = [](int error) { return SmallFileRead {Outcome::failed, {}, std::strerror(error)}; };
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const Fd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist and counts
    // as missing, not as an error.
    if (file.get() < 0)
        return errno == ENOENT || errno == ENOTDIR ? SmallFileRead {Outcome::missing, {}, {}} : failed(errno);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return failed(errno);
    // The question goes to the open descriptor, not to the path, so the answer holds for the very
    // file read below even if the name is replaced meanwhile.
    if (!S_ISREG(info.st_mode))
        return {Outcome::not_regular, {}, {}};
    if (std::uint64_t(info.st_size) > max_bytes)
        return {Outcome::too_large, {}, {}};
    // The file may grow after fstat: read one byte past the limit to notice.
    std::string bytes;
    char chunk[65536];
    while (bytes.size() <= max_bytes) {
        // With a limit of 100000, the first read asks for 65536 bytes and the next for at most
        // 34465, so the text stops at 100001 and never grows further.
        const ssize_t got = ::read(file.get(), chunk, std::min(sizeof chunk, max_bytes + 1 - bytes.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failed(errno);
        if (got == 0)
            break;
        bytes.append(chunk, std::size_t(got));
    }
    if (bytes.size() > max_bytes)
        return {Outcome::too_large, {}, {}};
    return {Outcome::read, std::move(bytes), {}};
}

EntryKind entry_kind(const fs::path& path)
{
    using Kind = EntryKind::Kind;
    struct stat info {};
    // lstat looks at the name itself, so a link whose target is gone is still reported as a link,
    // not as missing.
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? EntryKind {Kind::missing, {}} : EntryKind {Kind::failed, std::strerror(errno)};
    if (S_ISLNK(info.st_mode))
        return {Kind::link, {}};
    return {S_ISREG(info.st_mode) ? Kind::regular : Kind::other, {}};
}

bool error_means_file_in_use(int)
{
    return false;
}

// Returns an empty string on success, else the error text. The bytes go to a temporary file beside
// the target, which is then renamed over it, so a reader finds the old content or the new, never a
// half-written mix.
std::string replace_file_contents(const fs::path& target, std::string_view bytes)
{
    if (target.empty())
        return "no file name";
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // Built by appends: GCC 12 warns falsely (-Wrestrict) on "." + name at -O3.
    std::string temp_leaf = ".";
    temp_leaf += target.filename().string();
    temp_leaf += ".XXXXXX";
    std::string temp_name = (folder / temp_leaf).string();
    // mkostemp writes the letters it chose over the X's in temp_name, so the later rename and
    // unlink use the real name.
    const int fd = ::mkostemp(temp_name.data(), O_CLOEXEC);
    if (fd < 0)
        return errno_text(temp_name, errno);
    Fd file(fd);
    std::string failure;
    // A write may take fewer bytes than asked: if 4 of 10 go out, the next round starts at byte 4.
    // Empty input skips the loop and leaves an empty file.
    for (std::size_t done = 0; done < bytes.size() && failure.empty();) {
        const ssize_t wrote = ::write(file.get(), bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0)
            failure = errno_text(temp_name, errno);
        else
            done += std::size_t(wrote);
    }
    // Keep the permissions of the file being replaced; a new one stays private (0600).
    struct stat old_info {};
    if (failure.empty() && ::stat(target.c_str(), &old_info) == 0)
        ::fchmod(file.get(), old_info.st_mode & 07777);
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete content.
    if (failure.empty() && ::fsync(file.get()) != 0)
        failure = errno_text(temp_name, errno);
    // Closed on failure too; an earlier error text is kept, as it names the first cause.
    if (::close(file.release()) != 0 && failure.empty())
        failure = errno_text(temp_name, errno);
    if (failure.empty() && ::rename(temp_name.c_str(), target.c_str()) != 0)
        failure = errno_text(target.string(), errno);
    if (!failure.empty())
        ::unlink(temp_name.c_str());
    return failure;
}

}  // namespace sovex::platform

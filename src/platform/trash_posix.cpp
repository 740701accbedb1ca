#include "platform/trash_posix.hpp"

#include "platform/platform.hpp"
#include "platform/posix_calls.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>

namespace sovex::platform {
namespace {

namespace fs = std::filesystem;
using posix_files::Fd;

// Removes everything inside the folder `dir_fd` without following any link:
// a link is unlinked as a name, never entered. False when anything stays.
bool remove_contents_at(int dir_fd)
{
    const int listing_fd = ::dup(dir_fd);
    if (listing_fd < 0)
        return false;
    DIR* dir = ::fdopendir(listing_fd);
    if (!dir) {
        ::close(listing_fd);
        return false;
    }
    bool all_removed = true;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        if (::unlinkat(dir_fd, name, 0) == 0)
            continue;
        if (errno != EISDIR && errno != EPERM) {
            all_removed = false;
            continue;
        }
        const Fd child(::openat(dir_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (child.get() < 0 || !remove_contents_at(child.get()) || ::unlinkat(dir_fd, name, AT_REMOVEDIR) != 0)
            all_removed = false;
    }
    ::closedir(dir);
    return all_removed;
}

fs::path trash_dir()
{
    // The freedesktop.org rule: $XDG_DATA_HOME when set to an absolute path, else ~/.local/share.
    const char* data_home_value = std::getenv("XDG_DATA_HOME");
    const fs::path data_home = data_home_value ? fs::path(data_home_value) : fs::path();
    if (data_home.is_absolute())
        return data_home / "Trash";
    const fs::path home = real_platform().home_dir();
    if (!home.is_absolute())
        return {};
    return home / ".local" / "share" / "Trash";
}

}  // namespace

bool empty_trash()
{
    const fs::path trash = trash_dir();
    if (trash.empty())
        return false;
    bool emptied = true;
    for (const char* part : {"files", "info"}) {
        const Fd dir(::open((trash / part).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (dir.get() < 0) {
            if (errno != ENOENT)
                emptied = false;
            continue;
        }
        if (!remove_contents_at(dir.get()))
            emptied = false;
    }
    // The size cache describes the files just removed.
    if (::unlink((trash / "directorysizes").c_str()) != 0 && errno != ENOENT)
        emptied = false;
    return emptied;
}

}  // namespace sovex::platform

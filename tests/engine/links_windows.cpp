// Windows grants symbolic links to administrators and developer mode only,
// and Wine's CreateSymbolicLinkW reports success without making anything; so
// the result is checked, and under Wine the link is made on the Unix side
// (Wine shows a Unix link to a folder as a directory reparse point). Every
// link is removed again before the sandbox goes: std::filesystem::remove_all
// of MinGW follows links to folders, and under Wine never ends on one. Mounts
// too are made on the Unix side, and only under Wine.
#include "engine_fixture.hpp"
#include "wine_unix.hpp"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace sovex::test {

namespace fs = std::filesystem;

namespace {

struct MadeLink {
    fs::path path;
    bool unix_side;
};
std::vector<MadeLink> made_links;
std::vector<fs::path> mounted;
std::vector<HANDLE> held_open;

bool present(const fs::path& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool make_unix_link(const fs::path& link, const fs::path& target)
{
    const std::string folder = wine_unix_path(link.parent_path());
    const std::string to = wine_unix_path(target);
    if (folder.empty() || to.empty())
        return false;
    const std::string from = folder + "/" + platform::path_to_utf8(link.filename());
    return run_unix(L"Z:\\bin\\ln", L"ln -s " + unix_argument(to) + L" " + unix_argument(from),
                    [&] { return present(link); });
}

}  // namespace

bool make_link(const fs::path& link, const fs::path& target, bool to_folder)
{
    const DWORD flags = (to_folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | 0x2;  // ALLOW_UNPRIVILEGED_CREATE
    const DWORD attributes = ::CreateSymbolicLinkW(link.c_str(), target.c_str(), flags)
        ? ::GetFileAttributesW(link.c_str())
        : INVALID_FILE_ATTRIBUTES;
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        made_links.push_back({link, false});
        return true;
    }
    if (!platform::is_wine() || !make_unix_link(link, target))
        return false;
    made_links.push_back({link, true});
    return true;
}

void remove_made_links()
{
    for (const HANDLE handle : held_open)
        ::CloseHandle(handle);
    held_open.clear();
    for (auto it = mounted.rbegin(); it != mounted.rend(); ++it)
        run_unix_shell("umount -l \"$1\"", {wine_unix_path(*it)});
    mounted.clear();
    for (auto it = made_links.rbegin(); it != made_links.rend(); ++it) {
        if (!present(it->path))
            continue;
        if (!it->unix_side) {
            if (!::RemoveDirectoryW(it->path.c_str()))
                ::DeleteFileW(it->path.c_str());
            continue;
        }
        const std::string name = wine_unix_path(it->path);
        if (!name.empty())
            run_unix(L"Z:\\bin\\rm", L"rm -f " + unix_argument(name), [&] { return !present(it->path); });
    }
    made_links.clear();
}

// Open without FILE_SHARE_DELETE, as an editor or a browser holds its files:
// no one else may delete the file while the handle lives.
bool hold_in_use(const fs::path& file)
{
    const HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    held_open.push_back(handle);
    return true;
}

// Taking an administrator's rights away is not worth it for one test here.
bool deny_reading(const fs::path&)
{
    return false;
}

bool mark_read_only(const fs::path& file)
{
    return ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY) != FALSE;
}

// Windows mounts only a spare volume into a folder; under Wine, running as
// root, a tmpfs is mounted on the Unix side. A bind mount of a folder of the
// same file system is refused: Wine gives it the device of its parent, so no
// Windows call can tell it from a plain folder.
bool mount_scratch(const fs::path& at, const fs::path* bind_from)
{
    if (bind_from || !platform::is_wine())
        return false;
    fs::create_directories(at);
    if (!run_unix_shell("mount -t tmpfs -o size=4m sovex-test \"$1\"", {wine_unix_path(at)}))
        return false;
    mounted.push_back(at);
    return true;
}

bool swap_for_link(const fs::path& folder, const fs::path& moved_to, const fs::path& target)
{
    if (platform::is_wine()) {
        // One Unix process does both, so the gap between them is as short as natively.
        if (!run_unix_shell("mv \"$1\" \"$2\" && ln -s \"$3\" \"$1\"",
                            {wine_unix_path(folder), wine_unix_path(moved_to), wine_unix_path(target)}))
            return false;
        made_links.push_back({folder, true});
        return true;
    }
    return ::MoveFileExW(folder.c_str(), moved_to.c_str(), 0) && make_link(folder, target, true);
}

}  // namespace sovex::test

// POSIX walk: openat(O_NOFOLLOW | O_DIRECTORY) from the parent descriptor and
// the entry type of readdir, so no path is resolved twice and no folder link
// is ever entered (the fix of CVE-2022-21658, as GNU rm walks).
#include "platform/posix_files.hpp"

namespace sovex::platform {

using namespace posix_files;
namespace {

namespace fs = std::filesystem;

class Walker final {
public:
    Walker(FolderList& folders, const FileVisitor& visit) : folders_(folders), visit_(visit) {}

    // Lists the open folder `fd` (recorded as `index`), then its subfolders.
    // Returns the error that ends the walk, or an empty text.
    std::string walk(Fd fd, std::uint32_t index)
    {
        DirHandle dir(::fdopendir(fd.get()));
        if (!dir)
            return failure(folders_.path(index), errno);
        fd.release();
        const int dir_fd = ::dirfd(dir.get());
        std::vector<std::string> subfolders;
        for (;;) {
            errno = 0;
            const dirent* entry = ::readdir(dir.get());
            if (!entry) {
                if (errno != 0)
                    return failure(folders_.path(index), errno);
                break;
            }
            const char* name = entry->d_name;
            if (is_dot(name))
                continue;
            unsigned char type = entry->d_type;
            std::optional<std::uint64_t> size;
            if (type == DT_UNKNOWN || type == DT_LNK) {
                struct stat info {};
                if (::fstatat(dir_fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                if (S_ISDIR(info.st_mode))
                    type = DT_DIR;
                else if (S_ISREG(info.st_mode)) {
                    type = DT_REG;
                    size = std::uint64_t(info.st_size);
                } else if (S_ISLNK(info.st_mode)) {
                    // Produced only when it leads to a regular file; never followed into a folder.
                    size = regular_size_at(dir_fd, name);
                    if (!size)
                        continue;
                    type = DT_REG;
                }
            }
            if (type == DT_REG)
                visit_(FoundFile(folders_, index, name, std::strlen(name), dir_fd, size));
            else if (type == DT_DIR)
                subfolders.emplace_back(name);
        }
        for (const std::string& name : subfolders) {
            Fd child(::openat(dir_fd, name.c_str(), DIR_FLAGS | O_NOFOLLOW));
            if (child.get() < 0) {
                if (passable_open_error(errno))
                    continue;
                return failure(folders_.path(index) / name, errno);
            }
            struct stat info {};
            if (::fstat(child.get(), &info) != 0)
                return failure(folders_.path(index) / name, errno);
            const std::uint32_t child_index = folders_.add(index, name, id_of(info));
            if (std::string error = walk(std::move(child), child_index); !error.empty())
                return error;
        }
        return {};
    }

private:
    FolderList& folders_;
    const FileVisitor& visit_;
};

}  // namespace

std::optional<std::uint64_t> FoundFile::size() const
{
    if (known_size_)
        return known_size_;
    return regular_size_at(int(folder_handle_), name_.data());
}

HomeGuard::HomeGuard(const fs::path& home)
{
    if (home.empty())
        return;
    Fd folder(::open(home.c_str(), DIR_FLAGS));
    struct stat info {};
    while (folder.get() >= 0 && ::fstat(folder.get(), &info) == 0) {
        const FileId id = id_of(info);
        if (!chain_.empty() && chain_.back() == id)
            break;  // ".." of "/" is "/" itself
        chain_.push_back(id);
        folder = Fd(::openat(folder.get(), "..", DIR_FLAGS));
    }
}

WalkResult walk_folder(const fs::path& root, const HomeGuard& guard, FolderList& folders, const FileVisitor& visit)
{
    Fd fd(::open(root.c_str(), DIR_FLAGS));
    if (fd.get() < 0) {
        const int error = errno;
        struct stat info {};
        if (error == ENOENT || (error == ENOTDIR && ::stat(root.c_str(), &info) != 0))
            return {WalkStatus::missing, {}};
        if (error == ENOTDIR)
            return {WalkStatus::not_a_folder, {}};
        if (passable_open_error(error))
            return {WalkStatus::unlistable, {}};
        return {WalkStatus::failed, failure(root, error)};
    }
    struct stat info {};
    struct stat top {};
    if (::fstat(fd.get(), &info) != 0)
        return {WalkStatus::failed, failure(root, errno)};
    // GNU rm's root check: by identity, whatever the spelling.
    if (::stat("/", &top) == 0 && id_of(top) == id_of(info))
        return {WalkStatus::refused_root, {}};
    if (guard.holds_home(id_of(info)))
        return {WalkStatus::refused_home, {}};
    const std::uint32_t index = folders.add(FolderList::NO_PARENT, root.native(), id_of(info));
    std::string error = Walker(folders, visit).walk(std::move(fd), index);
    if (!error.empty())
        return {WalkStatus::failed, std::move(error)};
    return {};
}

WalkResult find_file(const fs::path& file, FolderList& folders, const FileVisitor& visit)
{
    const fs::path name = file.filename();
    if (name.empty() || name == "." || name == "..")
        return {WalkStatus::missing, {}};
    const fs::path parent = file.parent_path();
    Fd fd(::open(parent.empty() ? "." : parent.c_str(), DIR_FLAGS));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0)
        return {WalkStatus::missing, {}};
    const std::optional<std::uint64_t> size = regular_size_at(fd.get(), name.c_str());
    if (!size)
        return {WalkStatus::missing, {}};
    const std::uint32_t index = folders.add(FolderList::NO_PARENT, parent.native(), id_of(info));
    visit(FoundFile(folders, index, name.c_str(), name.native().size(), fd.get(), size));
    return {};
}

std::vector<NativeString> list_subfolders(const fs::path& folder)
{
    Fd fd(::open(folder.c_str(), DIR_FLAGS));
    if (fd.get() < 0)
        throw PlatformError(failure(folder, errno));
    DirHandle dir(::fdopendir(fd.get()));
    if (!dir)
        throw PlatformError(failure(folder, errno));
    fd.release();
    std::vector<NativeString> names;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry) {
            if (errno != 0)
                throw PlatformError(failure(folder, errno));
            break;
        }
        if (is_dot(entry->d_name))
            continue;
        bool is_folder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            is_folder = ::fstatat(::dirfd(dir.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0
                && S_ISDIR(info.st_mode);
        }
        if (is_folder)
            names.emplace_back(entry->d_name);
    }
    return names;
}

}  // namespace sovex::platform

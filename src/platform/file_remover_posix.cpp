// POSIX removal: each folder is re-opened from its parent without following
// links and checked against the device and inode seen when it was listed;
// then per file fstatat(AT_SYMLINK_NOFOLLOW) and unlinkat, as GNU rm does.
#include "platform/posix_files.hpp"

namespace sovex::platform {

using namespace posix_files;

struct FileRemover::State {
    struct OpenFolder {
        std::uint32_t index;
        Fd fd;
    };

    const FolderList& folders;
    std::vector<OpenFolder> open;      // from a walk's top folder down to the last one used
    std::vector<std::uint32_t> wanted;  // scratch: the chain of the folder asked for
    std::uint32_t failed_folder = FolderList::NO_PARENT;
    std::string failed_error;
    std::string name;  // NUL-terminated copy of the file name

    // The descriptor of `folder`, re-opened from its parent and checked
    // against the listing; -1 with `failed_error` set when that fails.
    int reach(std::uint32_t folder)
    {
        if (folder == failed_folder)
            return -1;
        const std::size_t kept = folders.chain_to(folder, wanted, open);
        open.resize(kept);
        for (std::size_t step = kept; step < wanted.size(); ++step) {
            const std::uint32_t index = wanted[step];
            const FolderList::Folder& record = folders[index];
            Fd fd(open.empty() ? ::open(record.name.c_str(), DIR_FLAGS)
                               : ::openat(open.back().fd.get(), record.name.c_str(), DIR_FLAGS | O_NOFOLLOW));
            struct stat info {};
            std::string error;
            if (fd.get() < 0)
                error = errno == ELOOP || errno == ENOTDIR ? replaced(index) : failure(folders.path(index), errno);
            else if (::fstat(fd.get(), &info) != 0)
                error = failure(folders.path(index), errno);
            else if (id_of(info) != record.id)
                error = replaced(index);
            if (!error.empty()) {
                failed_folder = folder;
                failed_error = std::move(error);
                return -1;
            }
            open.push_back({index, std::move(fd)});
        }
        return open.back().fd.get();
    }

    std::string replaced(std::uint32_t index) const
    {
        return path_to_utf8(folders.path(index)) + ": folder replaced since it was listed (a link or another object); not followed";
    }
};

FileRemover::FileRemover(const FolderList& folders) : state_(new State {folders, {}, {}, FolderList::NO_PARENT, {}, {}})
{
}

FileRemover::~FileRemover() = default;

Removal FileRemover::remove(std::uint32_t folder, NativeStringView name)
{
    Removal result;
    const int dir_fd = state_->reach(folder);
    if (dir_fd < 0) {
        result.error = state_->failed_error;
        return result;
    }
    std::string& file = state_->name;
    file.assign(name);
    struct stat info {};
    if (::fstatat(dir_fd, file.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(info.st_mode)) {
            result.error = failure(state_->folders.path(folder) / file, EISDIR);
            return result;
        }
        if (S_ISREG(info.st_mode))
            result.size = std::uint64_t(info.st_size);
        else if (S_ISLNK(info.st_mode))
            result.size = regular_size_at(dir_fd, file.c_str()).value_or(0);
    }
    // A link is removed as a name; what it leads to is never touched.
    if (::unlinkat(dir_fd, file.c_str(), 0) != 0) {
        result.error = failure(state_->folders.path(folder) / file, errno);
        return result;
    }
    result.removed = true;
    return result;
}

std::string native_to_utf8(NativeStringView name)
{
    return std::string(name);
}

}  // namespace sovex::platform

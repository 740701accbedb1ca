// POSIX removal: each folder is re-opened from its parent without following
// links and checked against the device and inode seen when it was listed
// (FolderChain); then per file fstatat(AT_SYMLINK_NOFOLLOW) and unlinkat, as
// GNU rm does.
#include "platform/posix_files.hpp"

namespace sovex::platform {

using namespace posix_files;

struct FileRemover::State {
    explicit State(const FolderList& list) : folders(list), chain(list) {}

    const FolderList& folders;
    PosixFolderChain chain;
    std::uint32_t failed_folder = FolderList::NO_PARENT;
    RemovalOutcome failed_outcome = RemovalOutcome::failed;
    std::string failed_error;
    std::string name;  // NUL-terminated copy of the file name

    // The descriptor of `folder`; -1 with failed_outcome and failed_error set
    // when it cannot be reached as it was listed.
    int reach(std::uint32_t folder)
    {
        if (folder == failed_folder)
            return -1;
        if (const ChainOs::Handle* handle = chain.reach(folder))
            return handle->get();
        failed_folder = folder;
        const std::uint32_t at = chain.failed_folder();
        switch (chain.failure()) {
        case ChainFailure::gone:
            // Removed by someone else since it was listed: its files went with it.
            failed_outcome = RemovalOutcome::already_gone;
            failed_error.clear();
            break;
        case ChainFailure::replaced:
            failed_outcome = RemovalOutcome::failed;
            failed_error = path_to_utf8(folders.path(at))
                + ": folder replaced since it was listed (a link or another object); not followed";
            break;
        default:
            failed_outcome = RemovalOutcome::failed;
            failed_error = failure(folders.path(at), chain.failed_error());
            break;
        }
        return -1;
    }
};

FileRemover::FileRemover(const FolderList& folders) : state_(new State(folders)) {}

FileRemover::~FileRemover() = default;

Removal FileRemover::remove(std::uint32_t folder, NativeStringView name, std::optional<std::uint64_t>, std::uint64_t)
{
    Removal result;
    const int dir_fd = state_->reach(folder);
    if (dir_fd < 0) {
        result.outcome = state_->failed_outcome;
        result.error = state_->failed_error;
        return result;
    }
    std::string& file = state_->name;
    file.assign(name);
    struct stat info {};
    if (::fstatat(dir_fd, file.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) {
            result.outcome = RemovalOutcome::already_gone;
            return result;
        }
    } else if (S_ISDIR(info.st_mode)) {
        result.error = failure(state_->folders.path(folder) / file, EISDIR);
        return result;
    } else if (S_ISREG(info.st_mode)) {
        result.size = std::uint64_t(info.st_size);
    } else if (S_ISLNK(info.st_mode)) {
        result.size = regular_size_at(dir_fd, file.c_str()).value_or(0);
    }
    // A link is removed as a name; what it leads to is never touched.
    if (::unlinkat(dir_fd, file.c_str(), 0) != 0) {
        const int error = errno;
        if (error == ENOENT) {
            result.outcome = RemovalOutcome::already_gone;
            return result;
        }
        result.error = failure(state_->folders.path(folder) / file, error);
        return result;
    }
    result.outcome = RemovalOutcome::removed;
    return result;
}

std::string native_to_utf8(NativeStringView name)
{
    return std::string(name);
}

}  // namespace sovex::platform

// POSIX removal: each folder is re-opened from its parent without following
// links and checked against the device and inode seen when it was listed
// (FolderChain); then per file fstatat(AT_SYMLINK_NOFOLLOW) and unlinkat, as
// GNU rm does. The same fstatat re-checks the file's age.
#include "platform/posix_files.hpp"

namespace sovex::platform {

using namespace posix_files;

struct FileRemover::State {
    explicit State(const FolderList& list) : folders(list) {}

    RemovalFolders<ChainOs> folders;
    std::string name;  // NUL-terminated copy of the file name
    std::uint32_t guarded_folder = FolderList::NO_PARENT;  // the folder last asked about, for an owner rule
    bool guarded = false;
};

FileRemover::FileRemover(const FolderList& folders) : state_(new State(folders)) {}

FileRemover::~FileRemover() = default;

namespace {

// Whether the entry `info` (read without following it) is still `expected`:
// its own identity and last changes, and the size of the file it is or leads to.
bool still_is(int dir_fd, const char* name, const struct stat& info, const EntryStamp& expected)
{
    if ((expected.id != FileId {} && id_of(info) != expected.id) || !expected.same_times(change_times(info)))
        return false;
    if (S_ISLNK(info.st_mode))
        return regular_size_at(dir_fd, name) == expected.size;
    return S_ISREG(info.st_mode) && std::uint64_t(info.st_size) == expected.size;
}

// Whether the entry still passes an owner rule: the account's own regular file or link.
bool owned_as_ruled(const struct stat& info, const RemovalRule& rule)
{
    return !rule.owner || (std::uint32_t(info.st_uid) == *rule.owner && (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)));
}

}  // namespace

Removal FileRemover::remove(std::uint32_t folder, NativeStringView name, const RemovalRule& rule,
                            std::optional<std::uint64_t>, std::uint64_t)
{
    return remove_entry(folder, name, std::nullopt, 0, nullptr, rule);
}

Removal FileRemover::remove_unchanged(std::uint32_t folder, NativeStringView name, const EntryStamp& expected,
                                      const RemovalRule& rule)
{
    return remove_entry(folder, name, expected.size, expected.id.index, &expected, rule);
}

Removal FileRemover::remove_entry(std::uint32_t folder, NativeStringView name, std::optional<std::uint64_t>,
                                  std::uint64_t, const EntryStamp* expected, const RemovalRule& rule)
{
    State& state = *state_;
    const ChainOs::Handle* reached = state.folders.reach(folder);
    if (!reached)
        return state.folders.refusal();
    const int dir_fd = reached->get();
    Removal result;
    std::string& file = state.name;
    file.assign(name);
    // Everything the removal checks rides on this one fstatat, relative to the
    // folder checked above; unlinkat then takes the name it read.
    struct stat info {};
    if (::fstatat(dir_fd, file.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        const int error = errno;
        if (error == ENOENT) {
            result.outcome = RemovalOutcome::already_gone;
            return result;
        }
        // Nothing known of it, so nothing to check it against: left.
        result.error = failure(state.folders.folders().path(folder) / file, error);
        return result;
    }
    if (rule.owner) {
        // In a folder others can write to, the entry checked below could be
        // swapped before the unlinkat: owned files go only from guarded folders.
        if (state.guarded_folder != folder) {
            struct stat folder_info {};
            state.guarded_folder = folder;
            state.guarded = ::fstat(dir_fd, &folder_info) == 0 && guards_entries(folder_info, *rule.owner);
        }
        if (!state.guarded) {
            result.error = path_to_utf8(state.folders.folders().path(folder));
            result.refusal = RemovalRefusal::shared_folder;
            return result;
        }
    }
    if (S_ISDIR(info.st_mode)) {
        result.error = failure(state.folders.folders().path(folder) / file, EISDIR);
        return result;
    }
    if ((expected && !still_is(dir_fd, file.c_str(), info, *expected)) || !owned_as_ruled(info, rule)) {
        // Replaced, written, touched or given to another account since it was listed: not what was chosen.
        result.outcome = RemovalOutcome::changed;
        return result;
    }
    if (last_change(info) > rule.newest_change) {
        // Changed since it was listed: the stat the removal makes anyway tells.
        result.outcome = RemovalOutcome::kept_recent;
        return result;
    }
    // What goes is the entry itself: for a link, its own few bytes (the
    // lstat size), never the file it leads to, which stays.
    result.size = std::uint64_t(info.st_size);
    if (::unlinkat(dir_fd, file.c_str(), 0) != 0) {
        const int error = errno;
        if (error == ENOENT) {
            result.outcome = RemovalOutcome::already_gone;
            result.size = 0;
            return result;
        }
        // EBUSY: a mount point, or a file the system itself uses; ETXTBSY where a running program is refused.
        if (error == EBUSY || error == ETXTBSY)
            result.outcome = RemovalOutcome::in_use;
        result.error = failure(state.folders.folders().path(folder) / file, error);
        result.size = 0;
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

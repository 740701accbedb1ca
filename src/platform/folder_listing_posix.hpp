#pragma once
// How the POSIX walk and the lookups beside it list a folder and tell what
// an open folder is.

#include "platform/posix_files.hpp"

#include <vector>

#ifdef __linux__
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#endif

namespace sovex::platform::posix_files {

#ifdef __linux__
// Each entry comes as on_entry(name, type, inode).
// getdents64 straight into one buffer: no DIR stream (and no descriptor of its
// own) per folder, and a listing per 64 KiB rather than per 32.
struct LinuxDirent {
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];  // the name runs on to its NUL, within d_reclen
};

template <typename OnEntry, typename OnChunkEnd>
int list_entries(int fd, std::vector<char>& buffer, OnEntry&& on_entry, OnChunkEnd&& on_chunk_end)
{
    for (;;) {
        const long got = system_calls().list_entries(fd, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            return 0;
        for (long offset = 0; offset < got;) {
            const auto* entry = reinterpret_cast<const LinuxDirent*>(buffer.data() + offset);
            offset += entry->d_reclen;
            if (!is_dot(entry->d_name))
                on_entry(entry->d_name, entry->d_type, std::uint64_t(entry->d_ino));
        }
        on_chunk_end();  // the names given so far lie in `buffer` until the next listing call
    }
}
#else
// Without getdents64: one readdir at a time, each name a chunk of its own.
template <typename OnEntry, typename OnChunkEnd>
int list_entries(int fd, std::vector<char>&, OnEntry&& on_entry, OnChunkEnd&& on_chunk_end)
{
    const int copy = ::dup(fd);
    if (copy < 0)
        return errno;
    DirHandle dir(::fdopendir(copy));
    if (!dir) {
        const int error = errno;
        ::close(copy);
        return error;
    }
    ::rewinddir(dir.get());
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry)
            return errno;
        if (!is_dot(entry->d_name)) {
            on_entry(entry->d_name, entry->d_type, std::uint64_t(entry->d_ino));
            on_chunk_end();  // the name lasts only until the next readdir
        }
    }
}
#endif


// The identity of the open folder `fd` and whether it is the root of a mount
// (Linux 5.8 and later tell; a bind mount of the same device shows only so).
inline bool folder_facts(int fd, FileId& id, bool& mount_root)
{
#if defined(__linux__) && defined(STATX_ATTR_MOUNT_ROOT)
    struct statx info {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_TYPE | STATX_INO, &info) == 0) {
        if (!S_ISDIR(info.stx_mode)) {
            errno = ENOTDIR;
            return false;
        }
        id = {std::uint64_t(makedev(info.stx_dev_major, info.stx_dev_minor)), std::uint64_t(info.stx_ino)};
        mount_root = (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (info.stx_attributes & STATX_ATTR_MOUNT_ROOT);
        return true;
    }
    if (errno != ENOSYS)
        return false;
#endif
    struct stat plain {};
    if (system_calls().fstat(fd, &plain) != 0)
        return false;
    id = id_of(plain);
    mount_root = false;
    return true;
}

}  // namespace sovex::platform::posix_files

#pragma once
// What a walk records of a listed entry and a remover compares before it
// deletes it: identity, size and last changes.

#include "platform/folder_list.hpp"

#include <cstdint>

namespace sovex::platform {

// The owner and last change of a directory entry itself (a link's own, not
// its file's), as the file system records them.
struct FileStamp {
    std::uint32_t owner = 0;
    std::int64_t modified = 0;  // seconds since 1970, UTC: the later of content and status change
};

inline constexpr std::int64_t NS_PER_SECOND = 1'000'000'000;

// Nanoseconds since 1970 as whole seconds, rounded down (before 1970 too).
constexpr std::int64_t whole_seconds(std::int64_t ns)
{
    return ns / NS_PER_SECOND - (ns % NS_PER_SECOND < 0 ? 1 : 0);
}

// When an entry itself last changed, in nanoseconds since 1970, UTC, as
// precisely as the file system records it (1 ns on POSIX, 100 ns on Windows).
struct ChangeTimes {
    std::int64_t last = 0;    // what the age filter reads: on POSIX the later of content and status change, on Windows the last write
    std::int64_t status = 0;  // the status change: POSIX ctime, Windows ChangeTime
};

// What a listed file was: a remover given it deletes the file only while it
// still is this entry (a link's own, never what it leads to), this size (of
// the file, or of the file a link leads to) and these last changes. A file
// rewritten in the second it was listed, or deleted and made again on a
// reused inode with the same size and last write, differs in the sub-second
// part or the status change.
struct EntryStamp {
    static constexpr std::uint32_t UNKNOWN_NS = UINT32_MAX;

    std::uint64_t size = 0;
    std::int64_t modified = 0;               // seconds since 1970, UTC: the change the age filter reads
    FileId id;                               // {0, 0}: not known, not compared
    std::uint32_t modified_ns = UNKNOWN_NS;  // nanoseconds past that second; UNKNOWN_NS: not compared
    std::int64_t status_changed = 0;         // ChangeTimes::status; 0: not known, not compared

    static EntryStamp of(std::uint64_t size, const ChangeTimes& times, FileId id)
    {
        const std::int64_t seconds = whole_seconds(times.last);
        return {size, seconds, id, std::uint32_t(times.last - seconds * NS_PER_SECOND), times.status};
    }
    // Whether an entry that shows `times` now changed since: every part this stamp knows is compared.
    bool same_times(const ChangeTimes& times) const
    {
        const std::int64_t seconds = whole_seconds(times.last);
        return seconds == modified
            && (modified_ns == UNKNOWN_NS || std::int64_t(modified_ns) == times.last - seconds * NS_PER_SECOND)
            && (status_changed == 0 || status_changed == times.status);
    }
};

// A walk produces no file, and a remover deletes none, whose last change is
// later than this (seconds since 1970, UTC): on POSIX the later of its content
// and status change, on Windows its last write. NO_CHANGE_LIMIT: any age.
inline constexpr std::int64_t NO_CHANGE_LIMIT = INT64_MAX;

}  // namespace sovex::platform

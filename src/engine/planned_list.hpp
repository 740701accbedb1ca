#pragma once
// The files a plan read from a file lists, kept compact so that a plan of
// millions of files is read and cleaned in little memory: every folder's path
// once, every file as its folder's number, its name and its stamp packed into
// a chunked buffer (small numbers in few bytes), then ordered by folder and
// name so that a walk finds a listed file by binary search in its folder.

#include "platform/file_tree.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sovex {

class PlannedList final {
public:
    static constexpr std::uint32_t NONE = UINT32_MAX;

    // One listed file; `name` stays valid as long as the list lives.
    struct File {
        std::uint32_t folder;
        platform::NativeStringView name;
        platform::EntryStamp stamp;
    };

    // Adds the next line's file. Throws std::invalid_argument, naming the
    // path, when it is not absolute or holds "." or ".." (or a NUL).
    void add(const std::filesystem::path& path, const platform::EntryStamp& stamp);
    // Orders the files by folder, then name, then line; after the last add.
    void finish();

    // Files, a file named twice counted twice (lines), in the order of finish().
    std::size_t size() const { return order_.size(); }
    File file(std::size_t at) const;
    // Whether the file at `at` is named by an earlier line too: one file, handled once.
    bool repeats(std::size_t at) const;

    std::size_t folder_count() const { return folders_.size(); }
    // The folder's path, ending in a separator, as folder_key spells it.
    platform::NativeStringView folder_key(std::uint32_t folder) const;
    // Its files: [first, end) in the order of finish().
    std::size_t first_file(std::uint32_t folder) const { return folders_[folder].first; }
    std::size_t end_file(std::uint32_t folder) const { return folders_[folder].end; }
    // The folder spelled `key` (folder_key's form), or NONE.
    std::uint32_t find_folder(platform::NativeStringView key) const;
    // The first file of `folder` by that name (its earliest line), or NONE.
    std::size_t find_file(std::uint32_t folder, platform::NativeStringView name) const;

    // What the list holds in memory, in bytes.
    std::size_t memory_bytes() const;

    // A folder's path in the one form both the plan and a walk use: lexically
    // normal, ending in a separator.
    static platform::NativeString folder_key(const std::filesystem::path& folder);

private:
    static constexpr std::size_t CHUNK = 256 * 1024;  // units of a chunk; nothing spans two

    struct Folder {
        std::uint32_t key;  // offset of its path in the chunks, NUL-terminated
        std::uint32_t first = 0;
        std::uint32_t end = 0;
    };

    // Where the record at `offset` starts, and its name.
    const platform::NativeChar* record(std::uint32_t offset) const
    {
        return chunks_[offset / CHUNK].data() + offset % CHUNK;
    }
    std::uint32_t folder_of(std::uint32_t offset) const;
    platform::NativeStringView name_of(std::uint32_t offset) const;
    std::uint32_t intern_folder(platform::NativeStringView key);
    // Room for `units` more in the last chunk; the offset where they go.
    std::uint32_t reserve(std::size_t units);
    void grow_index();

    // Folder paths and records (folder, name, NUL, packed stamp), never moved.
    std::vector<platform::NativeString> chunks_;
    std::vector<std::uint32_t> order_;            // record offsets, in the order of finish()
    std::size_t records_ = 0;
    std::vector<Folder> folders_;
    std::vector<std::uint32_t> index_;  // open addressing over folders_ by key; NONE: empty slot
    platform::NativeString scratch_;
};

}  // namespace sovex

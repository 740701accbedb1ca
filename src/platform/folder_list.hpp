#pragma once
// The folders a walk met, each by its parent and its own name.

#include "platform/packed_names.hpp"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace sovex::platform {

// Which object a folder is: device and inode, or volume serial and file index.
struct FileId {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const FileId&) const = default;
};

// Folders met by walks. A walk's top folder holds its full path, every other
// folder its parent's index and its own name; files refer to their folder by
// index, so a path is kept once per folder rather than once per file.
class FolderList final {
public:
    static constexpr std::uint32_t NO_PARENT = UINT32_MAX;

    struct Folder {
        std::uint32_t parent = NO_PARENT;
        PackedNames::Place name;  // the name ends at a NUL
        FileId id;                // as seen when it was listed
    };

    std::uint32_t add(std::uint32_t parent, NativeStringView name, FileId id);
    const Folder& operator[](std::uint32_t index) const { return folders_[index]; }
    // The folder's own name (the full path for a top folder), NUL-terminated.
    const NativeChar* name(std::uint32_t index) const { return names_.c_str(folders_[index].name); }
    NativeStringView name_view(std::uint32_t index) const { return NativeStringView(name(index)); }
    std::size_t size() const { return folders_.size(); }
    void clear()
    {
        folders_.clear();
        names_.clear();
    }
    std::filesystem::path path(std::uint32_t index) const;
    std::size_t memory_bytes() const
    {
        return folders_.capacity() * sizeof(Folder) + names_.memory_bytes();
    }

    // Fills `chain` with the folders from the walk's top folder down to
    // `index`, top first, and returns how many of them lead `open` (folders
    // already open, top first, each with an `index`): a remover re-opens only
    // the rest.
    template <typename OpenFolders>
    std::size_t chain_to(std::uint32_t index, std::vector<std::uint32_t>& chain, const OpenFolders& open) const
    {
        chain.clear();
        for (std::uint32_t at = index; at != NO_PARENT; at = folders_[at].parent)
            chain.push_back(at);
        std::reverse(chain.begin(), chain.end());
        std::size_t kept = 0;
        while (kept < open.size() && kept < chain.size() && open[kept].index == chain[kept])
            ++kept;
        return kept;
    }

private:
    std::vector<Folder> folders_;
    PackedNames names_;
};

}  // namespace sovex::platform

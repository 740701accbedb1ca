#pragma once
// What the walks of one run share: the folders met, which of them were
// already walked and for which files, and the mounts already reported. A file
// is produced once per run, by the first target that reaches it, whatever the
// spelling of the targets' paths.

#include "platform/file_tree.hpp"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace sovex::engine_detail {

// Which files of a folder a walk produced: a bit per folder mode.
inline constexpr std::uint8_t WALKED_NONE = 0;
inline constexpr std::uint8_t WALKED_ALL = 1;
inline constexpr std::uint8_t WALKED_THUMBCACHE = 2;
inline constexpr std::uint8_t WALKED_ICONCACHE = 4;

class WalkedFolders final {
public:
    // What was produced from the folder so far, then adds `now`.
    std::uint8_t mark(const platform::FileId& folder, std::uint8_t now)
    {
        std::uint8_t& bits = seen_[folder];
        const std::uint8_t before = bits;
        bits = std::uint8_t(bits | now);
        return before;
    }
    std::uint8_t of(const platform::FileId& folder) const
    {
        const auto found = seen_.find(folder);
        return found == seen_.end() ? WALKED_NONE : found->second;
    }

private:
    struct Hash {
        std::size_t operator()(const platform::FileId& id) const noexcept
        {
            return std::size_t(id.index * 0x9E3779B97F4A7C15ull ^ id.volume);
        }
    };
    std::unordered_map<platform::FileId, std::uint8_t, Hash> seen_;
};

struct RunWalk {
    explicit RunWalk(const std::vector<std::filesystem::path>& homes) : guard(homes) {}

    platform::HomeGuard guard;
    platform::FolderList folders;
    WalkedFolders walked;
    std::vector<std::filesystem::path> mounts_reported;
};

// Receives a target's files. A folder that fails part way through its listing
// is dropped: its files already received are not to be counted.
class FileSink {
public:
    virtual ~FileSink() = default;
    virtual void file(const platform::FoundFile& file) = 0;
    virtual void drop_folder(std::uint32_t folder) = 0;
};

}  // namespace sovex::engine_detail

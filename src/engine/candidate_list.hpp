#pragma once

#include "platform/file_tree.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace sovex::engine_detail {

// The files a clean will delete, in walk order. A walk gives a folder's files
// one after the other, so files are kept in groups (target, folder, a range of
// names); a name costs its own length plus a NUL, in chunks that never move,
// so a million files take a few bytes each beyond their names and no copy on
// growth. Where the removal uses what the listing said, that comes too.
class CandidateList final {
public:
    struct Listed {
        std::uint64_t size;
        std::uint64_t file_index;
    };

    void add(std::uint32_t target, const platform::FoundFile& file)
    {
        const platform::NativeStringView name = file.name();
        const std::size_t need = name.size() + 1;
        if (chunks_.empty() || chunks_.back().capacity() - chunks_.back().size() < need) {
            chunks_.emplace_back();
            chunks_.back().reserve(std::max(CHUNK, need));
        }
        platform::NativeString& chunk = chunks_.back();
        const auto chunk_index = std::uint32_t(chunks_.size() - 1);
        if (groups_.empty() || groups_.back().chunk != chunk_index || groups_.back().target != target
            || groups_.back().folder != file.folder()) {
            const auto at = std::uint32_t(chunk.size());
            groups_.push_back({target, file.folder(), chunk_index, at, at, 0});
        }
        chunk.append(name);
        chunk.push_back(platform::NativeChar(0));
        Group& group = groups_.back();
        group.end = std::uint32_t(chunk.size());
        ++group.count;
        ++size_;
        if constexpr (platform::REMOVAL_USES_LISTING)
            listed_.push_back({file.size().value_or(0), file.file_index()});
    }

    // Takes back the files of `folder` when they are the last ones added.
    void drop_folder(std::uint32_t folder)
    {
        while (!groups_.empty() && groups_.back().folder == folder) {
            const Group& group = groups_.back();
            chunks_[group.chunk].resize(group.begin);
            size_ -= group.count;
            if constexpr (platform::REMOVAL_USES_LISTING)
                listed_.resize(listed_.size() - group.count);
            groups_.pop_back();
        }
    }

    std::size_t size() const { return size_; }

    // Calls `visit(target, folder, name, listed)` for each file in order until it returns false.
    template <typename Visit>
    void for_each(Visit&& visit) const
    {
        std::size_t index = 0;
        for (const Group& group : groups_) {
            const platform::NativeChar* names = chunks_[group.chunk].data();
            for (std::uint32_t at = group.begin; at < group.end; ++index) {
                const platform::NativeStringView name(names + at);
                at += std::uint32_t(name.size() + 1);
                const std::optional<Listed> listed
                    = platform::REMOVAL_USES_LISTING ? std::optional<Listed>(listed_[index]) : std::nullopt;
                if (!visit(group.target, group.folder, name, listed))
                    return;
            }
        }
    }

private:
    static constexpr std::size_t CHUNK = 256 * 1024;

    struct Group {
        std::uint32_t target;
        std::uint32_t folder;
        std::uint32_t chunk;
        std::uint32_t begin;  // offsets in the chunk
        std::uint32_t end;
        std::uint32_t count;
    };

    std::vector<platform::NativeString> chunks_;
    std::vector<Group> groups_;
    std::vector<Listed> listed_;
    std::size_t size_ = 0;
};

}  // namespace sovex::engine_detail

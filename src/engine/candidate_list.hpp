#pragma once

#include "platform/file_tree.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace sovex::engine_detail {

// The files a clean will delete, in walk order. A walk gives a folder's files
// one after the other, so files are kept in groups (target, folder, a range of
// names); the names are packed (PackedNames), so a million files take a few
// bytes each beyond their names and no copy on growth. Where the removal uses what the listing said, that comes too.
class CandidateList final {
public:
    struct Listed {
        std::uint64_t size;
        std::uint64_t file_index;
    };

    void add(std::uint32_t target, const platform::FoundFile& file)
    {
        const platform::NativeStringView name = file.name();
        const platform::PackedNames::Place at = names_.add(name);
        if (groups_.empty() || groups_.back().first.chunk != at.chunk || groups_.back().target != target
            || groups_.back().folder != file.folder())
            groups_.push_back({target, file.folder(), at, at.offset, 0});
        Group& group = groups_.back();
        group.end = std::uint32_t(at.offset + name.size() + 1);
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
            names_.truncate(group.first);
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
            const platform::NativeChar* names = names_.c_str({group.first.chunk, 0});
            for (std::uint32_t at = group.first.offset; at < group.end; ++index) {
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
    // A folder's files one after the other in one chunk of names_.
    struct Group {
        std::uint32_t target;
        std::uint32_t folder;
        platform::PackedNames::Place first;
        std::uint32_t end;  // offset in the chunk past the last name's NUL
        std::uint32_t count;
    };

    platform::PackedNames names_;
    std::vector<Group> groups_;
    std::vector<Listed> listed_;
    std::size_t size_ = 0;
};

}  // namespace sovex::engine_detail

#pragma once

#include "platform/file_tree.hpp"

#include <cstdint>
#include <vector>

namespace sovex::engine_detail {

// The files a clean will delete, in walk order: per file only its target, its
// folder's index in the run's FolderList and its name in one shared buffer,
// so a hundred thousand files take a few megabytes.
class CandidateList final {
public:
    struct Candidate {
        std::uint32_t target;
        std::uint32_t folder;
        std::size_t name_offset;
        std::size_t name_length;
    };

    void add(std::uint32_t target, std::uint32_t folder, platform::NativeStringView name)
    {
        candidates_.push_back({target, folder, names_.size(), name.size()});
        names_.append(name);
    }
    std::size_t size() const { return candidates_.size(); }
    const Candidate& operator[](std::size_t index) const { return candidates_[index]; }
    platform::NativeStringView name(const Candidate& candidate) const
    {
        return platform::NativeStringView(names_).substr(candidate.name_offset, candidate.name_length);
    }

private:
    std::vector<Candidate> candidates_;
    platform::NativeString names_;
};

}  // namespace sovex::engine_detail

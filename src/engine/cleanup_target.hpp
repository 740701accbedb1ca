#pragma once

#include "engine/sections.hpp"
#include "engine/target_mode.hpp"

#include <filesystem>
#include <string>

namespace sovex {

// One folder or single file to clean; labels are not unique.
struct CleanupTarget {
    std::string label;
    std::filesystem::path path;
    TargetMode mode;
    // The section whose choice brings it into a run.
    Section section = Section::windows_core;

    bool operator==(const CleanupTarget&) const = default;
};

}  // namespace sovex

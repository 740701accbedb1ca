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
    // A browser's cookie database: with a cookie keep list, only the other
    // sites' rows go, the file stays.
    bool cookie_database = false;

    bool operator==(const CleanupTarget&) const = default;
};

}  // namespace sovex

#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace sovex {

// The four ways a target's files are chosen.
inline constexpr std::string_view MODE_ALL = "all";                // every file below the folder
inline constexpr std::string_view MODE_SINGLE = "single";          // the file itself
inline constexpr std::string_view MODE_THUMBCACHE = "thumbcache";  // files named thumbcache*
inline constexpr std::string_view MODE_ICONCACHE = "iconcache";    // files named iconcache*

// One folder or single file to clean; labels are not unique.
struct CleanupTarget {
    std::string label;
    std::filesystem::path path;
    std::string mode;

    bool operator==(const CleanupTarget&) const = default;
};

}  // namespace sovex

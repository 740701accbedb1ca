#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace sovex {

// The ways a target's files are chosen.
inline constexpr std::string_view MODE_ALL = "all";                // every file below the folder
inline constexpr std::string_view MODE_SINGLE = "single";          // the file itself
inline constexpr std::string_view MODE_THUMBCACHE = "thumbcache";  // files named thumbcache*
inline constexpr std::string_view MODE_ICONCACHE = "iconcache";    // files named iconcache*
inline constexpr std::string_view MODE_LOGS = "logs";              // files named *.log
inline constexpr std::string_view MODE_PACKAGES = "packages";      // files named *.deb
inline constexpr std::string_view MODE_OWNED = "owned";            // files (and links) the user owns
// In a folder every account shares: the user's own files (and links) last
// changed a day ago or more, never below a service's folder at its top.
inline constexpr std::string_view MODE_SHARED_TEMP = "shared_temp";

// One folder or single file to clean; labels are not unique.
struct CleanupTarget {
    std::string label;
    std::filesystem::path path;
    std::string mode;

    bool operator==(const CleanupTarget&) const = default;
};

}  // namespace sovex

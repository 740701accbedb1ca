#pragma once
// What the Windows and the Linux catalogues share: the per-profile names of
// the browsers, their profile rule, and how a row's folder is spelt.

#include "platform/file_tree.hpp"
#include "platform/platform.hpp"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace sovex::engine_detail {

namespace fs = std::filesystem;

inline constexpr std::array<std::string_view, 7> CHROMIUM_FOLDERS {
    "Cache", "Code Cache", "GPUCache", "Service Worker", "Session Storage", "Local Storage", "IndexedDB"};
inline constexpr std::array<std::string_view, 7> CHROMIUM_FILES {
    "History", "Cookies", "Visited Links", "Current Session", "Current Tabs", "Last Session", "Last Tabs"};
inline constexpr std::array<std::string_view, 3> FIREFOX_FOLDERS {"cache2", "storage", "sessionstore-backups"};
inline constexpr std::array<std::string_view, 4> FIREFOX_FILES {
    "cookies.sqlite", "places.sqlite", "formhistory.sqlite", "recovery.jsonlz4"};

// One browser profile's targets in a target list, [first, end), and where the
// browser keeps the lock that tells it is running.
struct BrowserSpan {
    platform::BrowserProfile profile;
    std::size_t first = 0;
    std::size_t end = 0;
};
using BrowserSpans = std::vector<BrowserSpan>;

// A Chromium-family browser locks its whole user data folder, Firefox each profile.
inline const fs::path& lock_folder(platform::Browser browser, const fs::path& user_data, const fs::path& profile)
{
    return browser == platform::Browser::firefox ? profile : user_data;
}

// `below` holds '/'-separated names; each becomes one path element, so the
// platform's own separator joins them.
inline fs::path join(const fs::path& root, std::string_view below)
{
    fs::path result = root;
    while (!below.empty()) {
        const auto end = below.find('/');
        result /= platform::path_from_utf8(below.substr(0, end));
        below = end == std::string_view::npos ? std::string_view() : below.substr(end + 1);
    }
    // Messages show paths in the platform's notation, whatever the variable held.
    return result.make_preferred();
}

inline bool path_exists(const fs::path& path)
{
    std::error_code ignored;
    return fs::exists(path, ignored);
}

// "Default" or "Profile..." exactly as written, case included.
inline bool is_chromium_profile(const platform::NativeString& name)
{
    const fs::path as_path(name);
    const std::string text = platform::path_to_utf8(as_path);
    return text == "Default" || text.starts_with("Profile");
}

}  // namespace sovex::engine_detail

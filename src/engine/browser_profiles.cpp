// One browser profile's targets, the same on every catalogue: the profile's
// cache and storage folders, its history, cookie and session files, and its
// disk cache where the install keeps that apart.
#include "engine/catalogue_parts.hpp"

#include <algorithm>
#include <span>

namespace sovex::engine_detail {

namespace {

constexpr std::array CHROMIUM_FOLDERS = std::to_array<std::string_view>(
    {"Cache", "Code Cache", "GPUCache", "Service Worker", "Session Storage", "Local Storage", "IndexedDB"});
constexpr std::array CHROMIUM_FILES = std::to_array<std::string_view>({"History", "Cookies", "Network/Cookies",
                                                                      "Visited Links", "Current Session",
                                                                      "Current Tabs", "Last Session", "Last Tabs"});
constexpr std::array FIREFOX_FOLDERS = std::to_array<std::string_view>({"cache2", "storage", "sessionstore-backups"});
constexpr std::array FIREFOX_FILES = std::to_array<std::string_view>(
    {"cookies.sqlite", "places.sqlite", "formhistory.sqlite", "recovery.jsonlz4"});

// The cookie databases: Chromium's older place and its newer one, Firefox's.
constexpr std::array COOKIE_FILES = std::to_array<std::string_view>({"Cookies", "Network/Cookies", "cookies.sqlite"});

// A Chromium-family browser locks its whole user data folder, Firefox each profile.
const fs::path& lock_folder(platform::Browser browser, const fs::path& user_data, const fs::path& profile)
{
    return browser == platform::Browser::firefox ? profile : user_data;
}

void add_profile(const BrowserRoot& install, const fs::path& profile, bool only_present,
                 std::vector<CleanupTarget>& targets, BrowserSpans& spans)
{
    const bool firefox = install.browser == platform::Browser::firefox;
    const std::string prefix = std::string(platform::browser_name(install.browser)) + " ";
    const std::size_t first = targets.size();
    using Names = std::span<const std::string_view>;
    const auto add = [&](std::string_view name, const fs::path& path, TargetMode mode) {
        const bool cookies = std::find(COOKIE_FILES.begin(), COOKIE_FILES.end(), name) != COOKIE_FILES.end();
        if (!only_present || path_exists(path))
            targets.push_back({prefix + std::string(name), path, mode, Section::browser_data, cookies});
    };
    for (std::string_view name : firefox ? Names(FIREFOX_FOLDERS) : Names(CHROMIUM_FOLDERS))
        add(name, profile / platform::path_from_utf8(name), TargetMode::all);
    for (std::string_view name : firefox ? Names(FIREFOX_FILES) : Names(CHROMIUM_FILES))
        add(name, profile / platform::path_from_utf8(name), TargetMode::single);
    if (!install.caches.empty())
        add("disk cache", install.caches / profile.filename(), TargetMode::all);
    // A profile with nothing to clean is nothing to leave out either.
    if (targets.size() > first)
        spans.push_back({{install.browser, lock_folder(install.browser, install.root, profile)}, first, targets.size()});
}

}  // namespace

bool is_chromium_profile(const platform::NativeString& name)
{
    const fs::path as_path(name);
    const std::string text = platform::path_to_utf8(as_path);
    return text == "Default" || text.starts_with("Profile");
}

bool is_any_folder(const platform::NativeString&)
{
    return true;
}

void add_browser_profiles(const BrowserRoot& install, bool only_present, std::vector<CleanupTarget>& targets,
                          BrowserSpans& spans)
{
    if (install.root_is_profile) {
        add_profile(install, install.root, only_present, targets, spans);
        return;
    }
    for (const platform::NativeString& name : platform::list_subfolders(install.root)) {
        if (install.is_profile(name))
            add_profile(install, install.root / name, only_present, targets, spans);
    }
}

}  // namespace sovex::engine_detail

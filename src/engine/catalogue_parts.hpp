#pragma once
// What the Windows and the Linux catalogues share: the rows' check, how a
// row's folder is spelt, and the builder of a browser profile's targets.

#include "engine/cleanup_target.hpp"
#include "platform/file_tree.hpp"
#include "platform/platform.hpp"

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace sovex::engine_detail {

namespace fs = std::filesystem;

// A fixed target of a catalogue: `Root` names the folder it is built on.
template <typename Root>
struct CatalogueRow {
    std::string_view label;  // a text key when `translated`
    bool translated;
    Root root;
    std::string_view below;  // folder names separated by '/'
    TargetMode mode;
    // The word the custom clean window's notes use for it; empty: none.
    std::string_view note = {};
};

// Every row names a label and a folder below its root: a row without one
// would be a target of its whole root, so it fails the build here.
template <typename Root, std::size_t N>
consteval std::array<CatalogueRow<Root>, N> checked_rows(std::array<CatalogueRow<Root>, N> rows)
{
    for (const CatalogueRow<Root>& row : rows) {
        if (row.label.empty() || row.below.empty())
            throw "a catalogue row needs a label and a folder below its root";
        if (row.below.front() == '/' || row.below.back() == '/' || row.below.find("//") != std::string_view::npos)
            throw "a row's folder is names separated by single '/'";
    }
    return rows;
}

// One browser profile's targets in a target list, [first, end), and where the
// browser keeps the lock that tells it is running.
struct BrowserSpan {
    platform::BrowserProfile profile;
    std::size_t first = 0;
    std::size_t end = 0;
};
using BrowserSpans = std::vector<BrowserSpan>;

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
bool is_chromium_profile(const platform::NativeString& name);
// Any folder: where a browser keeps nothing but its profiles beside them.
bool is_any_folder(const platform::NativeString& name);

// Where one install of a browser keeps its profiles, and how it names them.
struct BrowserRoot {
    platform::Browser browser;
    fs::path root;                 // the user data folder (Chromium) or the profiles' folder (Firefox)
    bool root_is_profile = false;  // the root is the one profile (Opera)
    bool (*is_profile)(const platform::NativeString& name) = is_any_folder;
    fs::path caches;  // the folder holding each profile's disk cache by its name; empty: none known
};

// Adds the targets of each profile of `install` (the browser's folders, then
// its files, then its disk cache), all of the browser_data section, and one
// span per profile with a target. `only_present`: a target whose place does
// not exist is left out (the Linux catalogue). Throws PlatformError when the
// root cannot be listed.
void add_browser_profiles(const BrowserRoot& install, bool only_present, std::vector<CleanupTarget>& targets,
                          BrowserSpans& spans);

}  // namespace sovex::engine_detail

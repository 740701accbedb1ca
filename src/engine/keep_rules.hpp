#pragma once
// The keep list of RunFilters made ready for one run: the patterns compiled
// into the walk's own character type, the folders resolved to identities.

#include "platform/file_tree.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace sovex::engine_detail {

// Whether `name` matches `pattern`: * any run of characters, ? one character
// (a whole UTF-8 sequence or UTF-16 surrogate pair, not one code unit).
bool matches_pattern(platform::NativeStringView pattern, platform::NativeStringView name);

// File names kept out of a run, compared as the file system compares names.
class KeepPatterns final {
public:
    // Entries that are not patterns (folders, invalid ones) are left out.
    explicit KeepPatterns(const std::vector<std::string>& entries);
    bool empty() const { return patterns_.empty(); }
    bool matches(platform::NativeStringView name) const;

private:
    struct Pattern {
        platform::NativeString text;  // folded as the file system folds names
        bool literal;                 // no * or ?: a plain compare
    };
    std::vector<Pattern> patterns_;
    mutable platform::NativeString folded_;  // the name at hand, folded; a run is one thread
};

// Folders kept out of a run, by identity: resolved once, so no spelling of a
// path below one of them (links, "..", case) reaches inside. A folder that
// does not exist is no rule.
class KeptFolders final {
public:
    static constexpr std::size_t NONE = SIZE_MAX;

    explicit KeptFolders(const std::vector<std::string>& entries);
    bool empty() const { return folders_.empty(); }
    // Which kept folder `folder` is, or NONE.
    std::size_t find(const platform::FileId& folder) const;
    // Which kept folder any of `ancestry` is, or NONE.
    std::size_t find_any(const std::vector<platform::FileId>& ancestry) const;
    const std::string& path(std::size_t at) const { return folders_[at].path; }
    // True the first time it is asked of a folder: a run says once that it kept one.
    bool first_meeting(std::size_t at);

private:
    struct Folder {
        std::string path;  // as the user wrote it
        platform::FileId id;
        bool met = false;
    };
    std::vector<Folder> folders_;
};

}  // namespace sovex::engine_detail

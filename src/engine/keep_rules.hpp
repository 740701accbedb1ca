#pragma once
// The keep list of RunFilters made ready for one run: the patterns compiled
// into the walk's own character type, the folders resolved to identities.

#include "platform/file_tree.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace sovex::engine_detail {

// Whether `name` matches `pattern`: * any run of characters, ? one character
// (a whole UTF-8 sequence or UTF-16 surrogate pair, not one code unit).
bool matches_pattern(platform::NativeStringView pattern, platform::NativeStringView name);

// File names kept out of a run, compared as the file system compares names.
// Compiled once per run, so that a long list costs a few lookups per name
// rather than a comparison per pattern.
class KeepPatterns final {
public:
    // Entries that are not patterns (folders, invalid ones) are left out.
    explicit KeepPatterns(const std::vector<std::string>& entries);
    bool empty() const
    {
        return literals_.empty() && prefixes_.texts.empty() && suffixes_.texts.empty() && others_.empty();
    }
    bool matches(platform::NativeStringView name) const;

private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(platform::NativeStringView text) const
        {
            return std::hash<platform::NativeStringView> {}(text);
        }
    };
    using TextSet = std::unordered_set<platform::NativeString, TextHash, std::equal_to<>>;
    // The fixed parts of one shape, and each length they come in, ascending:
    // a name is looked up once per length, however many patterns share it.
    struct FixedParts {
        TextSet texts;
        std::vector<std::size_t> lengths;
    };

    // All folded as the file system folds names.
    TextSet literals_;                            // no * or ?: the whole name
    FixedParts prefixes_;                         // "prefix*"
    FixedParts suffixes_;                         // "*suffix", "*.ext"
    std::vector<platform::NativeString> others_;  // any other shape ("a*b?c", "*"): one by one
    mutable platform::NativeString folded_;       // the name at hand, folded; a run is one thread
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
        bool met = false;
    };
    struct IdHash {
        std::size_t operator()(const platform::FileId& id) const
        {
            return std::hash<std::uint64_t> {}(id.index ^ (id.volume * 0x9E3779B97F4A7C15ull));
        }
    };
    std::vector<Folder> folders_;
    // Each identity once, to the first entry that names it.
    std::unordered_map<platform::FileId, std::size_t, IdHash> index_;
};

}  // namespace sovex::engine_detail

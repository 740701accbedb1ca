#include "engine/keep_rules.hpp"

#include "platform/platform.hpp"
#include "support/run_filters.hpp"

#include <type_traits>
#include <utility>

namespace sovex::engine_detail {

namespace {

using platform::NativeChar;
using platform::NativeStringView;

// The code units after the one at `at` that belong to the same character.
std::size_t character_end(NativeStringView text, std::size_t at)
{
    const auto unit = [&](std::size_t i) { return std::uint32_t(std::make_unsigned_t<NativeChar>(text[i])); };
    std::size_t end = at + 1;
    if constexpr (sizeof(NativeChar) == 1) {
        while (end < text.size() && (unit(end) & 0xC0) == 0x80)
            ++end;
    } else {
        if (unit(at) >= 0xD800 && unit(at) <= 0xDBFF && end < text.size() && unit(end) >= 0xDC00
            && unit(end) <= 0xDFFF)
            ++end;
    }
    return end;
}

}  // namespace

bool matches_pattern(NativeStringView pattern, NativeStringView name)
{
    // Greedy with one step back to the last *: linear for the usual patterns, never exponential.
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = NativeStringView::npos;
    std::size_t resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == NativeChar('*')) {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && pattern[p] == NativeChar('?')) {
            ++p;
            n = character_end(name, n);
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++p;
            ++n;
        } else if (star != NativeStringView::npos) {
            p = star + 1;
            resume = character_end(name, resume);
            n = resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == NativeChar('*'))
        ++p;
    return p == pattern.size();
}

KeepPatterns::KeepPatterns(const std::vector<std::string>& entries)
{
    for (const std::string& entry : entries) {
        if (classify_keep_entry(entry) != KeepEntry::pattern)
            continue;
        Pattern pattern;
        platform::fold_name_case(platform::path_from_utf8(entry).native(), pattern.text);
        pattern.literal = pattern.text.find_first_of(platform::NativeString {NativeChar('*'), NativeChar('?')})
            == platform::NativeString::npos;
        patterns_.push_back(std::move(pattern));
    }
}

bool KeepPatterns::matches(NativeStringView name) const
{
    NativeStringView folded = name;
    if constexpr (platform::NAMES_IGNORE_CASE) {
        platform::fold_name_case(name, folded_);
        folded = folded_;
    }
    for (const Pattern& pattern : patterns_) {
        if (pattern.literal ? folded == NativeStringView(pattern.text) : matches_pattern(pattern.text, folded))
            return true;
    }
    return false;
}

KeptFolders::KeptFolders(const std::vector<std::string>& entries)
{
    for (const std::string& entry : entries) {
        if (classify_keep_entry(entry) != KeepEntry::folder)
            continue;
        const std::vector<platform::FileId> ancestry = platform::walk_ancestry(platform::path_from_utf8(entry));
        if (!ancestry.empty())
            folders_.push_back({entry, ancestry.front()});
    }
}

std::size_t KeptFolders::find(const platform::FileId& folder) const
{
    for (std::size_t at = 0; at < folders_.size(); ++at) {
        if (folders_[at].id == folder)
            return at;
    }
    return NONE;
}

std::size_t KeptFolders::find_any(const std::vector<platform::FileId>& ancestry) const
{
    for (const platform::FileId& folder : ancestry) {
        if (const std::size_t at = find(folder); at != NONE)
            return at;
    }
    return NONE;
}

bool KeptFolders::first_meeting(std::size_t at)
{
    return !std::exchange(folders_[at].met, true);
}

}  // namespace sovex::engine_detail

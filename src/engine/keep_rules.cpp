#include "engine/keep_rules.hpp"

#include "platform/platform.hpp"
#include "support/run_filters.hpp"

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <utility>

namespace sovex::engine_detail {

namespace {

using platform::NativeChar;
using platform::NativeStringView;

constexpr NativeChar WILDCARDS[] = {NativeChar('*'), NativeChar('?')};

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

// Whether a code unit carries on the character before it rather than starting one.
bool continues_character(NativeChar c)
{
    const auto unit = std::uint32_t(std::make_unsigned_t<NativeChar>(c));
    if constexpr (sizeof(NativeChar) == 1)
        return (unit & 0xC0) == 0x80;
    else
        return unit >= 0xDC00 && unit <= 0xDFFF;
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
    const NativeStringView wildcards(WILDCARDS, std::size(WILDCARDS));
    const auto is_star = [](NativeChar c) { return c == NativeChar('*'); };
    platform::NativeString text;
    for (const std::string& entry : entries) {
        if (classify_keep_entry(entry) != KeepEntry::pattern)
            continue;
        platform::fold_name_case(platform::path_from_utf8(entry).native(), text);
        const NativeStringView view(text);
        if (view.find_first_of(wildcards) == NativeStringView::npos) {
            literals_.insert(text);
            continue;
        }
        // "prefix*" is a compare at the start; "*suffix" one at the end, where
        // the suffix starts a character ("*" steps over whole characters).
        // Stars in a row are one star.
        const auto begin = std::size_t(std::find_if_not(view.begin(), view.end(), is_star) - view.begin());
        const auto end = std::size_t(std::find_if_not(view.rbegin(), view.rend(), is_star).base() - view.begin());
        const NativeStringView fixed = begin < end ? view.substr(begin, end - begin) : NativeStringView();
        const bool plain = fixed.find_first_of(wildcards) == NativeStringView::npos;
        if (plain && begin == 0)
            prefixes_.texts.emplace(fixed);
        else if (plain && end == view.size() && !fixed.empty() && !continues_character(fixed.front()))
            suffixes_.texts.emplace(fixed);
        else
            others_.push_back(text);
    }
    for (FixedParts* parts : {&prefixes_, &suffixes_}) {
        for (const platform::NativeString& fixed : parts->texts)
            parts->lengths.push_back(fixed.size());
        std::sort(parts->lengths.begin(), parts->lengths.end());
        parts->lengths.erase(std::unique(parts->lengths.begin(), parts->lengths.end()), parts->lengths.end());
    }
}

bool KeepPatterns::matches(NativeStringView name) const
{
    NativeStringView folded = name;
    if constexpr (platform::NAMES_IGNORE_CASE) {
        platform::fold_name_case(name, folded_);
        folded = folded_;
    }
    if (!literals_.empty() && literals_.contains(folded))
        return true;
    for (const std::size_t length : prefixes_.lengths) {
        if (length > folded.size())
            break;
        if (prefixes_.texts.contains(folded.substr(0, length)))
            return true;
    }
    for (const std::size_t length : suffixes_.lengths) {
        if (length > folded.size())
            break;
        if (suffixes_.texts.contains(folded.substr(folded.size() - length)))
            return true;
    }
    // The shapes no lookup answers stay one compare each: linear in their number.
    for (const platform::NativeString& pattern : others_) {
        if (matches_pattern(pattern, folded))
            return true;
    }
    return false;
}

KeptFolders::KeptFolders(const std::vector<std::string>& entries)
{
    for (const std::string& entry : entries) {
        if (classify_keep_entry(entry) != KeepEntry::folder)
            continue;
        const std::vector<platform::FileId> ancestry
            = platform::walk_ancestry(platform::path_from_utf8(entry), platform::Reach::walkable);
        if (!ancestry.empty() && index_.emplace(ancestry.front(), folders_.size()).second)
            folders_.push_back({entry});
    }
}

std::size_t KeptFolders::find(const platform::FileId& folder) const
{
    const auto found = index_.find(folder);
    return found == index_.end() ? NONE : found->second;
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

// The compiled keep list answers as comparing each name with every pattern
// in turn would: for each shape it sorts patterns into, and for a whole list.
#include "engine/keep_rules.hpp"
#include "platform/platform.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace sovex;
using engine_detail::KeepPatterns;
using engine_detail::matches_pattern;
using platform::NativeChar;
using platform::NativeString;

namespace {

constexpr bool BYTE_NAMES = sizeof(NativeChar) == 1;

NativeString native(const std::string& utf8)
{
    return platform::path_from_utf8(utf8).native();
}

NativeString folded(const NativeString& text)
{
    NativeString out;
    platform::fold_name_case(text, out);
    return out;
}

// Literals, prefixes, suffixes and the rest, with characters of one, two and
// four UTF-8 bytes (a surrogate pair on Windows) and case to fold.
std::vector<std::string> mixed_list()
{
    std::vector<std::string> list {
        "abc", "a", "\xc3\xa9", "\xc3\x89.x", "A.X", "ab*", "a*", "\xc3\xa9*", "AB*", "\xf0\x9f\x98\x80*",
        "*c", "*.x", "*.X", "*\xc3\xa9", "*\xf0\x9f\x98\x80", "**c", "a**", "*", "**", "*a*", "a*b?c", "?",
        "??", "a?", "?\xc3\xa9", "*?", "a*c", "x?\xf0\x9f\x98\x80", "?*.x",
    };
    if constexpr (BYTE_NAMES) {
        // A fixed part that starts inside a character: no suffix compare, as "*" steps over whole characters.
        for (const char* raw : {"*\xa9", "*\xa9x", "\xa9*", "a\xc3"})
            list.emplace_back(raw);
    }
    return list;
}

// Every name of up to three pieces, among them a lone code unit that continues a character.
std::vector<NativeString> names()
{
    std::vector<NativeString> pieces;
    for (const char* utf8 : {"a", "b", "c", ".", "x", "X", "A", "\xc3\xa9", "\xc3\x89", "\xf0\x9f\x98\x80"})
        pieces.push_back(native(utf8));
    pieces.push_back(NativeString(1, NativeChar(BYTE_NAMES ? 0xA9 : 0xDE00)));
    std::vector<NativeString> all {NativeString()};
    for (std::size_t from = 0, length = 1; length <= 3; ++length) {
        const std::size_t to = all.size();
        for (std::size_t at = from; at < to; ++at) {
            for (const NativeString& piece : pieces)
                all.push_back(all[at] + piece);
        }
        from = to;
    }
    return all;
}

bool any_matches(const std::vector<std::string>& list, const NativeString& name)
{
    return std::any_of(list.begin(), list.end(), [&](const std::string& pattern) {
        return matches_pattern(folded(native(pattern)), folded(name));
    });
}

TEST(KeepPatternsTest, EachPatternAloneAgreesWithThePlainCompare)
{
    const std::vector<NativeString> all = names();
    for (const std::string& pattern : mixed_list()) {
        const KeepPatterns compiled({pattern});
        for (const NativeString& name : all) {
            ASSERT_EQ(compiled.matches(name), any_matches({pattern}, name))
                << "pattern " << ::testing::PrintToString(pattern) << ", name "
                << ::testing::PrintToString(platform::path_to_utf8(name));
        }
    }
}

TEST(KeepPatternsTest, AWholeListAgreesWithThePlainCompare)
{
    const std::vector<NativeString> all = names();
    // Without the patterns that take every name, so that the others decide.
    std::vector<std::string> list = mixed_list();
    std::erase_if(list, [](const std::string& pattern) { return pattern.find_first_not_of('*') == std::string::npos; });
    const KeepPatterns compiled(list);
    std::size_t kept = 0;
    for (const NativeString& name : all) {
        const bool expected = any_matches(list, name);
        ASSERT_EQ(compiled.matches(name), expected) << ::testing::PrintToString(platform::path_to_utf8(name));
        kept += expected ? 1 : 0;
    }
    // Both answers occur: a list that kept all or nothing would prove little.
    EXPECT_GT(kept, all.size() / 10);
    EXPECT_LT(kept, all.size());
}

TEST(KeepPatternsTest, FoldersAndInvalidEntriesAreNoPatterns)
{
    EXPECT_TRUE(KeepPatterns({"", "relative/x", platform::path_to_utf8(std::filesystem::current_path())}).empty());
    EXPECT_FALSE(KeepPatterns({"x*"}).empty());
}

}  // namespace

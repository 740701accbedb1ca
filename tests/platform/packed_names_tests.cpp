// PackedNames: places stay valid as names are added across chunks, and a
// truncation forgets exactly the names from its place on.
#include "platform/packed_names.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using sovex::platform::NativeString;
using sovex::platform::PackedNames;

namespace {

NativeString name_of(std::size_t index, std::size_t length)
{
    NativeString name(length, sovex::platform::NativeChar('a' + index % 26));
    name += sovex::platform::NativeChar('0' + index % 10);
    return name;
}

struct PackCase {
    const char* name;
    std::size_t count;   // names added
    std::size_t length;  // of each, before its last character
    std::size_t keep;    // names left by the truncation
};

class PackedNamesTest : public ::testing::TestWithParam<PackCase> {};

TEST_P(PackedNamesTest, PlacesHoldAcrossChunksAndTruncation)
{
    const PackCase& row = GetParam();
    PackedNames names;
    std::vector<PackedNames::Place> places;
    std::vector<const sovex::platform::NativeChar*> first_seen;
    for (std::size_t i = 0; i < row.count; ++i) {
        places.push_back(names.add(name_of(i, row.length)));
        first_seen.push_back(names.c_str(places.back()));
    }
    for (std::size_t i = 0; i < row.count; ++i) {
        ASSERT_EQ(names.view(places[i]), name_of(i, row.length)) << i;
        // Chunks never move: a pointer taken when the name was added still reads it.
        ASSERT_EQ(names.c_str(places[i]), first_seen[i]) << i;
    }
    names.truncate(places[row.keep]);
    places.resize(row.keep);
    // Names added again land where the forgotten ones were, and the kept ones are untouched.
    for (std::size_t i = row.keep; i < row.count; ++i)
        places.push_back(names.add(name_of(i + 7, row.length)));
    for (std::size_t i = 0; i < row.count; ++i)
        ASSERT_EQ(names.view(places[i]), name_of(i < row.keep ? i : i + 7, row.length)) << i;
    EXPECT_GT(names.memory_bytes(), row.count * (row.length + 2) * sizeof(sovex::platform::NativeChar) / 2);
    names.clear();
    EXPECT_EQ(names.view(names.add(name_of(3, 4))), name_of(3, 4));
}

const PackCase PACK_CASES[] = {
    {"OneChunk", 10, 8, 4},
    {"ManyChunks", 20'000, 40, 9'000},
    {"TruncateToTheFirst", 5'000, 100, 0},
    {"NamesLongerThanAChunk", 6, 300'000, 2},
    {"TruncateAtAChunkStart", 3, 600, 1},
};

INSTANTIATE_TEST_SUITE_P(Packs, PackedNamesTest, ::testing::ValuesIn(PACK_CASES),
                         [](const auto& row) { return std::string(row.param.name); });

// A stack that goes up and down across a chunk's end reuses its chunks and grows no more.
TEST(PackedNamesStackTest, GoingBackAndForthAcrossAChunkEndReusesItsChunks)
{
    PackedNames names;
    PackedNames::Place last_in_first {};
    PackedNames::Place next {};
    while (next.chunk == 0) {
        last_in_first = next;
        next = names.add(name_of(1, 30));
    }
    const std::size_t bytes = names.memory_bytes();
    for (int round = 0; round < 100; ++round) {
        names.truncate(last_in_first);
        ASSERT_EQ(names.add(name_of(2, 30)).chunk, 0u);
        ASSERT_EQ(names.add(name_of(3, 30)).chunk, 1u);
    }
    EXPECT_EQ(names.memory_bytes(), bytes);
}

}  // namespace

/*
 * Checks the text format_bytes gives for a byte count, from zero to the largest 64-bit value. A
 * table of counts and expected texts feeds one parameterised test. Its rows sit on and around the
 * unit limits and on the rounding ties.
 */
#include "support/format_bytes.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

struct Case {
    std::uint64_t count;
    const char* text;
};

// GoogleTest finds this overload through the argument's namespace and shows the count instead of
// the struct's raw bytes.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.count;
}

class FormatBytes : public testing::TestWithParam<Case> {};

TEST_P(FormatBytes, WritesOneDecimalInTheLargestUnitBelow1024)
{
    EXPECT_EQ(sovex::format_bytes(GetParam().count), GetParam().text);
}

constexpr std::uint64_t KiB = 1024;
constexpr std::uint64_t MiB = KiB * KiB;
constexpr std::uint64_t GiB = MiB * KiB;
constexpr std::uint64_t TiB = GiB * KiB;

// 1280 / 1024 is 1.25 and gives 1.2, while 1792 / 1024 is 1.75 and gives 1.8. Past TB there is no
// larger unit, so the number just grows.
INSTANTIATE_TEST_SUITE_P(Limits, FormatBytes,
                         testing::Values(Case {0, "0.0 B"}, Case {1, "1.0 B"}, Case {1023, "1023.0 B"},
                                         Case {1024, "1.0 KB"},
                                         Case {1280, "1.2 KB"},  // exact tie: even digit
                                         Case {1536, "1.5 KB"},
                                         Case {1792, "1.8 KB"},  // exact tie: even digit
                                         Case {MiB - 1, "1024.0 KB"},  // compared before rounding
                                         Case {MiB, "1.0 MB"}, Case {GiB - 1, "1024.0 MB"},
                                         Case {GiB, "1.0 GB"}, Case {5 * GiB + 512 * MiB, "5.5 GB"},
                                         Case {TiB, "1.0 TB"}, Case {1024 * TiB, "1024.0 TB"},
                                         Case {std::numeric_limits<std::uint64_t>::max(), "16777216.0 TB"}));

}  // namespace

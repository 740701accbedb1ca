// The progress texts and log stamps the command line and the window share.
#include "support/log_stamp.hpp"
#include "support/progress_text.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <thread>

namespace sovex {
namespace {

using namespace progress_text;

struct PercentCase {
    std::int64_t current;
    std::int64_t total;
    std::int64_t percent;
};

void PrintTo(const PercentCase& c, std::ostream* os)
{
    *os << c.current << "/" << c.total;
}

class ProgressPercent : public ::testing::TestWithParam<PercentCase> {};

// 1 of 8 is 12.5 % and goes down to 12, while 3 of 8 is 37.5 % and goes up to 38. 5 of 4 stays
// 125, and a total of zero or less gives 0 instead of a division.
TEST_P(ProgressPercent, RoundsTiesToEvenWithoutCapping)
{
    EXPECT_EQ(progress_percent(GetParam().current, GetParam().total), GetParam().percent);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgressPercent,
                         ::testing::Values(PercentCase {1, 8, 12}, PercentCase {3, 8, 38}, PercentCase {1, 200, 0},
                                           PercentCase {3, 200, 2}, PercentCase {2, 3, 67}, PercentCase {1, 3, 33},
                                           PercentCase {5, 4, 125}, PercentCase {7, 7, 100},
                                           PercentCase {0, 100, 0}, PercentCase {0, 0, 0},
                                           PercentCase {3, -1, 0}));

struct EtaCase {
    // Seconds spent so far. Empty means unknown, which differs from 0.0: for 1 of 1000000 the
    // first expects 00:00 and the second 16:39.
    std::optional<double> elapsed;
    std::int64_t current;
    std::int64_t total;
    const char* text;
};

void PrintTo(const EtaCase& c, std::ostream* os)
{
    *os << c.current << "/" << c.total << " after ";
    if (c.elapsed)
        *os << *c.elapsed << " s";
    else
        *os << "an unknown time";
}

class EtaText : public ::testing::TestWithParam<EtaCase> {};

// The expected time left is elapsed / current * (total - current), cut to whole seconds: 10 s for
// 25 of 100 leaves 75 * 0.4 = 30 s.
TEST_P(EtaText, EstimatesFromTheRateSoFar)
{
    EXPECT_EQ(eta_text(GetParam().current, GetParam().total, GetParam().elapsed), GetParam().text);
}

constexpr std::optional<double> UNKNOWN;

// With 0.0 s taken as 0.001 s, the 999999 steps left need 999.999 s, shown as 16:39. Minutes do
// not carry into hours, so 12000 s reads 200:00. No step done or a negative total gives "--", and
// a current past the total gives 00:00.
INSTANTIATE_TEST_SUITE_P(
    Cases, EtaText,
    ::testing::Values(EtaCase {10.0, 25, 100, "ETA 00:30"}, EtaCase {1.0, 1, 8, "ETA 00:07"},
                      EtaCase {3.0, 3, 8, "ETA 00:05"}, EtaCase {2.0, 2, 3, "ETA 00:01"},
                      EtaCase {1.0, 1, 2, "ETA 00:01"}, EtaCase {6000.0, 1, 3, "ETA 200:00"},
                      // A run that has taken no time yet counts as a millisecond; an unknown time as none.
                      EtaCase {0.0, 1, 1000, "ETA 00:00"}, EtaCase {0.0, 1, 1000000, "ETA 16:39"},
                      EtaCase {UNKNOWN, 1, 1000000, "ETA 00:00"}, EtaCase {UNKNOWN, 3, 200, "ETA 00:00"},
                      EtaCase {5.0, 4, 4, "ETA 00:00"}, EtaCase {9.0, 5, 4, "ETA 00:00"},
                      EtaCase {UNKNOWN, 7, 7, "ETA 00:00"}, EtaCase {5.0, 0, 4, "ETA --"},
                      EtaCase {0.0, 0, 100, "ETA --"}, EtaCase {5.0, 0, 0, "ETA --"},
                      EtaCase {UNKNOWN, 0, 0, "ETA --"}, EtaCase {UNKNOWN, 3, -1, "ETA --"}));

// The piece may be several bytes long, as one accented letter is in UTF-8, so the string
// constructor that repeats a single char would not do.
std::string repeated(std::string_view piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

struct ShortenCase {
    const char* name;
    std::string detail;
    std::size_t max_chars;
    std::string shown;
};

void PrintTo(const ShortenCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShortenDetail : public ::testing::TestWithParam<ShortenCase> {};

TEST_P(ShortenDetail, KeepsTheEndWithinTheLimitInCharacters)
{
    const std::string shown = shorten_detail(GetParam().detail, GetParam().max_chars);
    EXPECT_EQ(shown, GetParam().shown);
    // Checked apart from the expected text: the three dots count towards the limit too.
    EXPECT_LE(utf8_length(shown), GetParam().max_chars);
}

// 111 characters, one over the limit of 110. The dots take 3 of the 110, so 107 remain for the end
// and the first 111 - 107 = 4 go, hence substr(4) in the table.
const std::string LONG_ONE = "AB" + std::string(108, 'y') + "Z";

// Characters, not bytes: accents and astral symbols count once.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortenDetail,
    ::testing::Values(
        ShortenCase {"110 whole", "a" + std::string(109, 'x'), 110, "a" + std::string(109, 'x')},
        ShortenCase {"111 cut", LONG_ONE, 110, "..." + LONG_ONE.substr(4)},
        ShortenCase {"110 accented whole", repeated("\xc3\xa8", 110), 110, repeated("\xc3\xa8", 110)},
        ShortenCase {"111 astral cut", repeated("\xf0\x9f\x93\x81", 111), 110,
                     "..." + repeated("\xf0\x9f\x93\x81", 107)},
        ShortenCase {"narrow width", "Cache -> /a/long/path/\xc3\xa9t\xc3\xa9.tmp", 17,
                     "...g/path/\xc3\xa9t\xc3\xa9.tmp"},
        ShortenCase {"fits a small width", "abc", 3, "abc"},
        ShortenCase {"no room past the dots", "abcd", 3, ""}));

TEST(LogStamp, IsTwoDigitsOnTheTwentyFourHourClock)
{
    EXPECT_EQ(log_stamp(9, 5, 7), "[09:05:07] ");
    EXPECT_EQ(log_stamp(23, 59, 0), "[23:59:00] ");
    EXPECT_EQ(log_stamp(0, 0, 0), "[00:00:00] ");
}

TEST(LogStamp, NowIsALocalClockTimeOnEveryThread)
{
    // Hours 00 to 23, minutes and seconds 00 to 59, then one space. regex_match needs the whole
    // text to fit, not just a part of it.
    const std::regex form(R"(\[([01]\d|2[0-3]):[0-5]\d:[0-5]\d\] )");
    EXPECT_TRUE(std::regex_match(current_log_stamp(), form)) << current_log_stamp();
    // Each thread keeps its own text: one made on another thread is whole too.
    std::string other;
    // The text is copied into a string that outlives the worker thread, and join() has to finish
    // before it is read.
    std::thread([&other] { other = current_log_stamp(); }).join();
    EXPECT_TRUE(std::regex_match(other, form)) << other;
}

}  // namespace
}  // namespace sovex

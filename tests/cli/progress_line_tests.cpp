#include "cli/progress_line.hpp"

#include <gtest/gtest.h>

namespace sovex::cli {
namespace {

struct PercentCase {
    std::uint64_t current;
    std::uint64_t total;
    std::uint64_t percent;
};

void PrintTo(const PercentCase& c, std::ostream* os)
{
    *os << c.current << "/" << c.total;
}

class ProgressPercent : public ::testing::TestWithParam<PercentCase> {};

TEST_P(ProgressPercent, RoundsTiesToEven)
{
    EXPECT_EQ(progress_percent(GetParam().current, GetParam().total), GetParam().percent);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgressPercent,
                         ::testing::Values(PercentCase {1, 8, 12}, PercentCase {3, 8, 38}, PercentCase {1, 200, 0},
                                           PercentCase {3, 200, 2}, PercentCase {2, 3, 67}, PercentCase {5, 4, 125},
                                           PercentCase {0, 0, 0}));

struct EtaCase {
    double elapsed;
    std::uint64_t current;
    std::uint64_t total;
    const char* text;
};

void PrintTo(const EtaCase& c, std::ostream* os)
{
    *os << c.current << "/" << c.total << " after " << c.elapsed << " s";
}

class EtaText : public ::testing::TestWithParam<EtaCase> {};

TEST_P(EtaText, EstimatesFromTheRateSoFar)
{
    EXPECT_EQ(eta_text(GetParam().elapsed, GetParam().current, GetParam().total), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, EtaText,
                         ::testing::Values(EtaCase {10.0, 25, 100, "ETA 00:30"}, EtaCase {6000.0, 1, 3, "ETA 200:00"},
                                           EtaCase {1.0, 1, 2, "ETA 00:01"}, EtaCase {0.0, 1, 1000, "ETA 00:00"},
                                           EtaCase {5.0, 4, 4, "ETA 00:00"}, EtaCase {5.0, 5, 4, "ETA 00:00"},
                                           EtaCase {5.0, 0, 4, "ETA --"}, EtaCase {5.0, 0, 0, "ETA --"}));

TEST(ProgressEventLine, KeepsStatusAndDetailAsGiven)
{
    EXPECT_EQ(progress_event_line(3, 13, "Pulizia file 3/10", "Chrome Cache -> C:\\a b\\f_0"),
              "progress 3/13 Pulizia file 3/10 | Chrome Cache -> C:\\a b\\f_0");
    EXPECT_EQ(progress_event_line(1, 1, "Pulizia completata", "Operazione conclusa"),
              "progress 1/1 Pulizia completata | Operazione conclusa");
}

TEST(ProgressStatusLine, ShowsPercentCounterAndTimeLeft)
{
    EXPECT_EQ(progress_status_line(25, 100, 10.0, "Temp -> /t/a", 80), "25%  25 / 100  ETA 00:30  Temp -> /t/a");
    EXPECT_EQ(progress_status_line(5, 4, 1.0, "", 80), "125%  4 / 4  ETA 00:00");
}

TEST(ProgressStatusLine, ShortensTheDetailFromItsStartToFitTheWidth)
{
    const std::string line = progress_status_line(1, 2, 1.0, "Cache -> /a/long/path/\xc3\xa9t\xc3\xa9.tmp", 40);
    EXPECT_EQ(line, "50%  1 / 2  ETA 00:01  ...g/path/\xc3\xa9t\xc3\xa9.tmp");
    EXPECT_EQ(utf8_length(line), 40u);
    EXPECT_EQ(progress_status_line(1, 2, 1.0, "detail", 10).size(), 10u);
}

TEST(ProgressStatusLine, EscapesControlCharactersBeforeFittingTheWidth)
{
    EXPECT_EQ(progress_status_line(1, 2, 1.0, "T -> /t/a\nb\x1b[2J", 80),
              "50%  1 / 2  ETA 00:01  T -> /t/a\\nb\\x1b[2J");
    // The escapes count towards the width: the cut keeps the line within it.
    EXPECT_EQ(progress_status_line(1, 2, 1.0, "/t/\x1b\x1b\x1b", 30), "50%  1 / 2  ETA 00:01  ...\\x1b");
}

}  // namespace
}  // namespace sovex::cli

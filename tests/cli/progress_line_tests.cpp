/*
 * Checks the two forms of progress output: the event line, which carries status and detail
 * unchanged, and the status line, which adds percent, counter and time left and is cut to a given
 * width.
 */
#include "cli/progress_line.hpp"

#include "support/progress_text.hpp"

#include <gtest/gtest.h>

namespace sovex::cli {
namespace {

TEST(ProgressEventLine, KeepsStatusAndDetailAsGiven)
{
    EXPECT_EQ(progress_event_line(3, 13, "Pulizia file 3/10", "Chrome Cache -> C:\\a b\\f_0"),
              "progress 3/13 Pulizia file 3/10 | Chrome Cache -> C:\\a b\\f_0");
    EXPECT_EQ(progress_event_line(1, 1, "Pulizia completata", "Operazione conclusa"),
              "progress 1/1 Pulizia completata | Operazione conclusa");
}

TEST(ProgressStatusLine, ShowsPercentCounterAndTimeLeft)
{
    // 25 items in 10 seconds leave 75 at 2.5 a second, hence 30 seconds.
    EXPECT_EQ(progress_status_line(25, 100, 10.0, "Temp -> /t/a", 80), "25%  25 / 100  ETA 00:30  Temp -> /t/a");
    // More done than planned: the percentage passes 100, the counter stops at the total and the
    // time left does not go below zero.
    EXPECT_EQ(progress_status_line(5, 4, 1.0, "", 80), "125%  4 / 4  ETA 00:00");
}

TEST(ProgressStatusLine, ShortensTheDetailFromItsStartToFitTheWidth)
{
    const std::string line = progress_status_line(1, 2, 1.0, "Cache -> /a/long/path/\xc3\xa9t\xc3\xa9.tmp", 40);
    // The fixed part takes 23 columns of 40, leaving 17: three dots and the last 14 characters,
    // where é counts as one though it is two bytes.
    EXPECT_EQ(line, "50%  1 / 2  ETA 00:01  ...g/path/\xc3\xa9t\xc3\xa9.tmp");
    EXPECT_EQ(utf8_length(line), 40u);
    // A width too small even for the fixed part cuts that part as well.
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

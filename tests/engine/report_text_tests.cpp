/*
 * Checks the exact text of report lines and of the string helpers behind them, comparing whole
 * strings, so a changed key, order or quote shows up as a failure. Two tables feed the helpers:
 * one quotes an item for a list, the other replaces control characters and adds no quotes. The
 * report tests fill a scan or clean report by hand and compare every line built from it; names in
 * lists follow the quoting rule, while the breakdown of a clean is written bare. Another test adds
 * left files to a clean report up to its bound and reads the two counts back from those lines.
 */
#include "engine/report_text.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace sovex {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The name becomes the last part of the test's name, so it must be unique in its table and hold
// only letters, digits or underscores. The views point into string literals, which outlive the
// tests.
struct QuoteCase {
    const char* name;
    std::string_view text;
    std::string_view quoted;
};

void PrintTo(const QuoteCase& c, std::ostream* os)
{
    *os << c.name;
}

class QuoteTextItem : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteTextItem, WritesTheQuotedForm)
{
    EXPECT_EQ(quote_text_item(GetParam().text), GetParam().quoted);
}

// Single quotes are the default. Double quotes are used only when the text has a single quote and
// no double one, so l'app turns into "l'app". With both kinds present the single quotes stay
// outside and the inner ones get a backslash. A backslash is doubled whichever quote is chosen:
// a\'b becomes "a\\'b".
INSTANTIATE_TEST_SUITE_P(
    Cases, QuoteTextItem,
    ::testing::Values(QuoteCase {"Plain", "Chrome Cache", "'Chrome Cache'"},
                      QuoteCase {"Empty", "", "''"},
                      QuoteCase {"SingleQuoteOnly", "l'app", "\"l'app\""},
                      QuoteCase {"DoubleQuoteOnly", "say \"hi\"", "'say \"hi\"'"},
                      QuoteCase {"BothQuotes", "it's \"x\"", "'it\\'s \"x\"'"},
                      QuoteCase {"Backslash", "C:\\Temp", "'C:\\\\Temp'"},
                      QuoteCase {"BackslashBeforeQuote", "a\\'b", "\"a\\\\'b\""},
                      QuoteCase {"BackslashWithBothQuotes", "\\'\"", "'\\\\\\'\"'"},
                      QuoteCase {"PercentAndBraces", "%Temp% {x}", "'%Temp% {x}'"},
                      QuoteCase {"LineBreakStaysOnOneLine", "a\nb\tc\x01", "'a\\nb\\tc\\x01'"},
                      QuoteCase {"NonAsciiUnchanged", "Caf\xc3\xa9", "'Caf\xc3\xa9'"}),
    [](const auto& row) { return std::string(row.param.name); });

struct EscapeCase {
    const char* name;
    std::string_view text;
    std::string_view escaped;
};

void PrintTo(const EscapeCase& c, std::ostream* os)
{
    *os << c.name;
}

class EscapeControls : public ::testing::TestWithParam<EscapeCase> {};

// The rule of quoted items, without the quoting: a log line with a file name in it stays one line.
TEST_P(EscapeControls, LeavesNoControlCharacter)
{
    EXPECT_EQ(escape_controls(GetParam().text), GetParam().escaped);
    // Starts from a string that is not empty, so an append that overwrote or dropped the earlier
    // text would fail. Both functions must agree on the escaped part.
    std::string appended = "x";
    append_escaping_controls(appended, GetParam().text);
    // Built by appends: GCC 12 warns falsely (-Wrestrict) on "x" + text.
    std::string expected = "x";
    expected += GetParam().escaped;
    EXPECT_EQ(appended, expected);
}

// The NUL row passes its length of 4, because a view made from the bare literal would end at the
// NUL and test only "a". Backslashes are not doubled here, so a real line break and a typed
// backslash followed by n give the same output: the result is for reading, not for turning back.
INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeControls,
    ::testing::Values(EscapeCase {"Plain", "Removed: /tmp/a b.tmp", "Removed: /tmp/a b.tmp"},
                      EscapeCase {"LineBreaksAndTab", "a\nb\rc\td", "a\\nb\\rc\\td"},
                      EscapeCase {"TerminalSequence", "\x1b[31mred\x1b]0;title\x07", "\\x1b[31mred\\x1b]0;title\\x07"},
                      EscapeCase {"NulAndDelete", std::string_view("a\0b\x7f", 4), "a\\x00b\\x7f"},
                      EscapeCase {"BackslashesStaySingle", "C:\\Temp\\n.tmp", "C:\\Temp\\n.tmp"},
                      EscapeCase {"QuotesAndNonAsciiUnchanged", "it's \"Caf\xc3\xa9\"", "it's \"Caf\xc3\xa9\""}),
    [](const auto& row) { return std::string(row.param.name); });

// Long lines are looked at eight bytes at a time: a control character is
// found at every offset, next to bytes of UTF-8 sequences and the highest ASCII.
TEST(EscapeControls, FindsAControlCharacterAtEveryOffsetOfALongLine)
{
    // Longer than two blocks of eight bytes, so the inserted character meets whole blocks as well
    // as the shorter rest. 0x7e is the neighbour of the control 0x7f, and 0x80 and 0xff are
    // negative where char is signed, so a careless comparison would take them for controls.
    const std::string filler = "ab~\xc3\xa9/ \x7e\x80\xffzzzzzzzzzzzz";
    // Runs up to and including the size, so the last round puts the character after the final
    // byte.
    for (std::size_t at = 0; at <= filler.size(); ++at) {
        for (const char control : {'\x1b', '\x1f', '\x7f', '\n', '\0'}) {
            std::string text = filler;
            text.insert(at, 1, control);
            const std::string escaped = escape_controls(text);
            EXPECT_EQ(escaped.find(control), std::string::npos) << "offset " << at << " byte " << int(control);
            // The escape takes the place of the one inserted byte, so the growth over the filler
            // is its whole length: 2 for \n, 4 for a form such as \x1b.
            EXPECT_EQ(escaped.size(), filler.size() + (control == '\n' ? 2 : 4)) << "offset " << at;
        }
    }
    // Without an inserted character nothing may change, which catches an escape of the high bytes
    // that the size check alone would not pin down.
    EXPECT_EQ(escape_controls(filler), filler);
}

TEST(ReportKeyLines, ScanGivesOneLinePerKeyInRecordOrder)
{
    ScanReport scan;
    scan.total_size = 900;
    scan.total_files = 4;
    // The repeated label stays as two entries, even with zero files: a scan's rows are neither
    // merged nor dropped.
    scan.breakdown = {{"Chrome Cache", 3, 600}, {"l'app", 1, 300}, {"Chrome Cache", 0, 0}};
    scan.sections = {"Pulizia Windows", "Cestino"};
    scan.admin = true;
    scan.free_space = 750;
    scan.min_age_hours = 24;
    scan.browsers_left_out = {"Chrome", "Firefox"};

    EXPECT_THAT(report_key_lines(scan),
                ElementsAre("mode: scan", "total_size: 900", "total_files: 4",
                            "breakdown: [('Chrome Cache', 3, 600), (\"l'app\", 1, 300), ('Chrome Cache', 0, 0)]",
                            "sections: ['Pulizia Windows', 'Cestino']", "admin: True", "free_space: 750",
                            "min_age_hours: 24", "browsers_left_out: ['Chrome', 'Firefox']", "cookies_to_remove: 0", "cookie_sites_to_remove: 0"));
}

TEST(ReportKeyLines, ScanWithoutTargetsHasEmptyLists)
{
    // Each key is written even when its value is zero or its list empty, so a reader can count on
    // the same eleven lines.
    const std::vector<std::string> lines = report_key_lines(ScanReport {});
    EXPECT_THAT(lines, ElementsAre("mode: scan", "total_size: 0", "total_files: 0", "breakdown: []", "sections: []",
                                   "admin: False", "free_space: 0", "min_age_hours: 0", "browsers_left_out: []",
                                   "cookies_to_remove: 0", "cookie_sites_to_remove: 0"));
}

TEST(ReportKeyLines, CleanWritesItsBreakdownAsIndentedUnquotedLines)
{
    CleanReport clean;
    clean.removed_files = 2;
    clean.skipped_files = 1;
    clean.freed_bytes = 900;
    // The odd label holds both quotes and a backslash, and comes out unchanged after the dash,
    // where the list form would have escaped it.
    clean.breakdown = {{"Chrome Cache", 600}, {"File recenti", 300}, {"it's \\ \"odd\"", 0}};
    clean.sections = {"Pulizia Windows", "Pulizia browser"};
    // The largest 64-bit unsigned value: a pass through a signed or floating type would print
    // another number.
    clean.free_space = 18446744073709551615ULL;
    clean.min_age_hours = 87840;
    clean.browsers_left_out = {"Edge"};
    clean.in_use_files = 1;
    clean.changed_files = 3;
    clean.gone_files = 1;
    clean.failed_steps = 2;
    clean.files_handled = 3;

    EXPECT_THAT(report_key_lines(clean),
                ElementsAre("mode: clean", "removed_files: 2", "skipped_files: 1", "freed_bytes: 900", "breakdown:",
                            "  - Chrome Cache: 600", "  - File recenti: 300", "  - it's \\ \"odd\": 0",
                            "sections: ['Pulizia Windows', 'Pulizia browser']", "admin: False",
                            "free_space: 18446744073709551615", "min_age_hours: 87840",
                            "browsers_left_out: ['Edge']", "in_use_files: 1", "changed_files: 3",
                            "kept_recent_files: 0", "unreadable_files: 0", "gone_files: 1", "other_run_files: 0",
                            "failed_files: 0", "failed_steps: 2", "files_handled: 3",
                            "left_files_listed: 0", "left_files_unlisted: 0", "removed_cookies: 0", "removed_cookie_sites: 0", "kept_cookies: 0", "kept_cookie_sites: 0"));
}

TEST(ReportKeyLines, CleanWithNothingRemovedGoesStraightFromBreakdownToSections)
{
    CleanReport clean;
    clean.sections = {"Cestino"};
    const std::vector<std::string> lines = report_key_lines(clean);
    // Five lines up to the breakdown heading and twenty after it. The check must stop the test on
    // a mismatch, since the next two lines index into the list.
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[4], "breakdown:");
    EXPECT_EQ(lines[5], "sections: ['Cestino']");
}

// Each count a clean leaves a file in names its reason; a file gone is not
// left; past the bound a file is only counted.
TEST(LeftFiles, ListedByReasonUpToTheBoundThenCounted)
{
    // Pairs each counter, given as a pointer to member, with the reason expected from it. A new
    // counter for files left behind needs a row here.
    const std::pair<std::uint64_t CleanReport::*, LeftReason> reasons[] = {
        {&CleanReport::in_use_files, LeftReason::in_use},         {&CleanReport::changed_files, LeftReason::changed},
        {&CleanReport::kept_recent_files, LeftReason::kept_recent}, {&CleanReport::unreadable_files, LeftReason::unreadable},
        {&CleanReport::other_run_files, LeftReason::other_run},   {&CleanReport::failed_files, LeftReason::failed}};
    CleanReport report;
    std::vector<LeftFile> expected;
    for (const auto& [count, reason] : reasons) {
        // Runs before the push, so both lines see the same size and build the same path, from /t/0
        // to /t/5.
        note_left_file(report, count, "/t/" + std::to_string(expected.size()));
        expected.push_back({"/t/" + std::to_string(expected.size()), reason});
    }
    note_left_file(report, &CleanReport::gone_files, "/t/gone");
    EXPECT_EQ(report.left_files, expected);
    // Fills the list exactly to its bound. The bound must be above six, the entries already there,
    // or no /t/more is added and the later check of the last path fails.
    while (report.left_files.size() < LEFT_FILES_LISTED)
        note_left_file(report, &CleanReport::failed_files, "/t/more");
    EXPECT_EQ(report.left_files_unlisted, 0u);
    note_left_file(report, &CleanReport::in_use_files, "/t/beyond");
    EXPECT_EQ(report.left_files.size(), LEFT_FILES_LISTED);
    EXPECT_EQ(report.left_files.back().path, "/t/more");
    EXPECT_EQ(report.left_files_unlisted, 1u);
    const std::vector<std::string> lines = report_key_lines(report);
    // The two counts stand just before the four cookie lines that end the list; a key added after
    // them shifts these offsets.
    EXPECT_THAT(std::vector(lines.end() - 6, lines.end() - 4),
                ElementsAre("left_files_listed: " + std::to_string(LEFT_FILES_LISTED), "left_files_unlisted: 1"));
}

TEST(ReportKeyLines, NoReportGivesNoLines)
{
    // Not even a mode line appears, unlike a default scan report, which prints all its keys.
    EXPECT_THAT(report_key_lines(Report {}), IsEmpty());
}

}  // namespace
}  // namespace sovex

/*
 * Checks which command lines parse_arguments accepts, which it refuses, and what usage_text
 * mentions. The parsing tests go through one helper that supplies a fixed language list, so a case
 * states just its arguments. Accepted lines are judged by the resulting options, refused ones by a
 * fragment of the error message taken from a parameter table.
 */
#include "cli/cli_options.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace sovex::cli {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::ElementsAreArray;

// Order matters: the UnknownLanguage row expects the message to quote this list starting with "it,
// en". That row also relies on "pt" being absent, and the first test on "de" being present.
const std::vector<std::string> LANGUAGES {"it", "en", "es", "de", "fr"};

// The arguments start directly with a command or option; no program name comes first.
ParsedArguments parse(std::vector<std::string> arguments)
{
    return parse_arguments(arguments, LANGUAGES);
}

TEST(ParseArguments, ReadsEveryOptionOfClean)
{
    // Mixes the accepted spellings: an option before the command and others after it, a value
    // joined with "=" and values given as the next argument.
    const ParsedArguments parsed = parse({"--lang", "de", "clean", "--sections=recycle_bin,windows_core,recycle_bin",
                                          "--format", "text", "-y", "--progress"});
    // ASSERT ends the test here on a parse error, so the options are not checked after a refusal.
    ASSERT_EQ(parsed.error, "");
    const CliOptions& options = parsed.options;
    EXPECT_EQ(options.command, Command::clean);
    // Order and duplicates survive within one list: recycle_bin is expected twice. Giving the
    // --sections option itself twice is an error, as the RepeatedSections row shows.
    EXPECT_THAT(options.sections, ElementsAre(Section::recycle_bin, Section::windows_core, Section::recycle_bin));
    EXPECT_EQ(options.language, "de");
    EXPECT_EQ(options.format, OutputFormat::text);
    EXPECT_TRUE(options.yes);
    EXPECT_TRUE(options.progress);
}

TEST(ParseArguments, DefaultsToAllSectionsJsonAndAsking)
{
    const ParsedArguments parsed = parse({"clean"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_THAT(parsed.options.sections, ElementsAreArray(ALL_SECTIONS));
    // An unset language stays distinguishable from a chosen one, so the parser must not fill in a
    // default.
    EXPECT_EQ(parsed.options.language, std::nullopt);
    EXPECT_EQ(parsed.options.format, OutputFormat::json);
    EXPECT_FALSE(parsed.options.yes);
    EXPECT_FALSE(parsed.options.progress);
}

TEST(ParseArguments, HelpWinsOverMistakes)
{
    // The unknown option comes before -h, so the parser cannot simply return the first mistake it
    // meets; help must still clear the error.
    const ParsedArguments parsed = parse({"clean", "--bogus", "-h"});
    EXPECT_EQ(parsed.error, "");
    EXPECT_TRUE(parsed.options.help);
}

// The name becomes part of the generated test name, so it must be unique in the table and use only
// characters GoogleTest permits there.
struct UsageErrorCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* message_part;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// UsageErrorCase. Failures then show the case name.
void PrintTo(const UsageErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class ParseArgumentsError : public ::testing::TestWithParam<UsageErrorCase> {};

// Matching a fragment leaves the rest of the wording free to change. A row needs a non-empty
// fragment, since HasSubstr accepts every string for an empty one.
TEST_P(ParseArgumentsError, IsRefusedWithAMessage)
{
    EXPECT_THAT(parse(GetParam().arguments).error, HasSubstr(GetParam().message_part));
}

// Some rows guard boundaries. An explicitly empty section list must not fall back to all sections,
// even with --yes. "-1" must be read as the value of --min-age, not as another option. 87841 is
// one past the limit, while the twenty-digit number exceeds 64 bits, so conversion overflow must
// also be refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseArgumentsError,
    ::testing::Values(
        UsageErrorCase {"NoCommand", {}, "missing command"},
        UsageErrorCase {"UnknownCommand", {"wipe"}, "unknown command 'wipe'"},
        UsageErrorCase {"SecondCommand", {"scan", "clean"}, "unexpected argument 'clean'"},
        UsageErrorCase {"UnknownSectionListsValidOnes",
                        {"scan", "--sections", "windows_core,cookies"},
                        "unknown section 'cookies'; sections: windows_core, browser_data, third_party, privacy, "
                        "recycle_bin, dns_cache, clipboard"},
        UsageErrorCase {"SectionsAreCaseSensitive", {"scan", "--sections", "Privacy"}, "unknown section 'Privacy'"},
        UsageErrorCase {"EmptyItemInList", {"scan", "--sections", "privacy,"}, "unknown section ''"},
        UsageErrorCase {"EmptyListIsNotAll", {"clean", "--yes", "--sections="}, "at least one section"},
        UsageErrorCase {"MissingValue", {"scan", "--sections"}, "--sections needs a value"},
        UsageErrorCase {"UnknownLanguage", {"scan", "--lang", "pt"}, "unknown language 'pt'; languages: it, en"},
        UsageErrorCase {"UnknownFormat", {"scan", "--format", "xml"}, "unknown format 'xml'"},
        UsageErrorCase {"UnknownOption", {"scan", "--dry-run"}, "unknown option '--dry-run'"},
        UsageErrorCase {"FlagWithValue", {"clean", "--yes=no"}, "--yes takes no value"},
        UsageErrorCase {"RepeatedSections", {"scan", "--sections", "privacy", "--sections", "clipboard"}, "twice"},
        UsageErrorCase {"YesOnScan", {"scan", "--yes"}, "--yes does not apply"},
        UsageErrorCase {"ProgressOnScan", {"scan", "--progress"}, "--progress does not apply"},
        UsageErrorCase {"FilesOnClean", {"clean", "--files"}, "--files does not apply"},
        UsageErrorCase {"PlanOnScan", {"scan", "--plan", "p.jsonl"}, "--plan does not apply"},
        UsageErrorCase {"PlanWithoutFile", {"clean", "--plan"}, "--plan needs a value"},
        UsageErrorCase {"FormatOnTargets", {"targets", "--format", "text"}, "--format does not apply"},
        UsageErrorCase {"MinAgeNotANumber", {"scan", "--min-age", "day"}, "--min-age takes whole hours from 0 to 87840"},
        UsageErrorCase {"MinAgeNegative", {"scan", "--min-age", "-1"}, "not '-1'"},
        UsageErrorCase {"MinAgeSigned", {"scan", "--min-age=+5"}, "not '+5'"},
        UsageErrorCase {"MinAgeFraction", {"clean", "--min-age", "1.5"}, "not '1.5'"},
        UsageErrorCase {"MinAgeWithUnit", {"clean", "--min-age", "24h"}, "not '24h'"},
        UsageErrorCase {"MinAgeEmpty", {"scan", "--min-age="}, "not ''"},
        UsageErrorCase {"MinAgeAboveTheLargest", {"scan", "--min-age", "87841"}, "not '87841'"},
        UsageErrorCase {"MinAgeBeyondAnyInteger", {"scan", "--min-age", "99999999999999999999"}, "--min-age takes"},
        UsageErrorCase {"MinAgeMissingValue", {"scan", "--min-age"}, "--min-age needs a value"},
        UsageErrorCase {"MinAgeTwice", {"scan", "--min-age", "1", "--min-age", "2"}, "--min-age given twice"},
        UsageErrorCase {"MinAgeOnTargets", {"targets", "--min-age", "1"}, "--min-age does not apply"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ParseArguments, MinAgeTakesWholeHoursUpToTheLargest)
{
    // Not given is different from 0, which the loop below accepts as a real value.
    EXPECT_EQ(parse({"scan"}).options.min_age_hours, std::nullopt);
    for (const auto& [given, hours] : {std::pair("0", 0u), std::pair("24", 24u), std::pair("87840", 87840u)}) {
        const ParsedArguments parsed = parse({"clean", "--min-age", given});
        EXPECT_EQ(parsed.error, "") << given;
        // An empty optional never equals a plain number, so this also fails if the value was not
        // stored.
        EXPECT_EQ(parsed.options.min_age_hours, hours) << given;
    }
    EXPECT_EQ(parse({"scan", "--min-age=72"}).options.min_age_hours, 72u);
}

TEST(UsageText, DocumentsEveryCommandOptionAndExitStatus)
{
    // Only presence is checked, not order or layout. HasSubstr compares literally, so the brackets
    // in "[HH:MM:SS]" have no pattern meaning.
    const std::string text = usage_text(LANGUAGES);
    for (const char* part : {"targets", "scan", "clean", "--sections", "--lang", "--format", "--yes", "--progress",
                             "--min-age HOURS", "keep list", "--help", "clipboard", "fr", "Exit status", "[HH:MM:SS]"})
        EXPECT_THAT(text, HasSubstr(part));
}

}  // namespace
}  // namespace sovex::cli

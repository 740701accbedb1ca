// The Task Scheduler definition is plain text: checked the same on every system.
#include "platform/auto_task.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

using sovex::platform::AUTO_RUN_HOUR;
using sovex::platform::AutoPeriod;
using sovex::platform::AutoTask;
using sovex::platform::task_scheduler_xml;

namespace {

constexpr std::string_view USER = "HOST\\alice";

std::string xml_for(AutoPeriod period, std::vector<std::string> arguments = {"auto"})
{
    return task_scheduler_xml(AutoTask {period, "C:\\Sovex\\sovex-auto.exe", std::move(arguments)}, USER);
}

// What lies between <name> (or <name attributes>) and </name>; the first such
// element. Fails the test when there is none.
std::string inner(const std::string& xml, const std::string& name)
{
    // The closing bracket, or the space tried next, ends the name, so a search for Principal does
    // not stop at Principals.
    std::size_t open = xml.find("<" + name + ">");
    if (open == std::string::npos)
        open = xml.find("<" + name + " ");
    // A failed search stays npos here and is reported below. For the name a in "<a x="1">hi</a>",
    // start is 8 and end is 11, so two characters are taken from position 9: "hi".
    const std::size_t start = open == std::string::npos ? open : xml.find('>', open);
    // The first closing tag in the whole text is taken. When a name occurs in several places,
    // callers first narrow the text with another call, as for the UserId inside Principals.
    const std::size_t end = xml.find("</" + name + ">");
    if (start == std::string::npos || end == std::string::npos || end < start) {
        // ASSERT and FAIL cannot be used in a function that returns a value, so the failure is
        // recorded and an empty string is returned.
        ADD_FAILURE() << "no element " << name << " in\n" << xml;
        return {};
    }
    return xml.substr(start + 1, end - start - 1);
}

std::size_t count(const std::string& text, std::string_view part)
{
    std::size_t found = 0;
    // The search moves on by one character, not by the length of the part, so overlapping finds
    // count too: "aa" occurs twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

// Empty when every tag closes the one last opened, every '&' starts one of
// the five entities and nothing but markup holds '<'; else what is wrong.
std::string well_formed_error(const std::string& xml)
{
    // The names of the elements still open, innermost last; a closing tag must match the last one.
    std::vector<std::string> open;
    bool root_seen = false;
    std::size_t at = 0;
    while (at < xml.size()) {
        if (xml[at] == '&') {
            const std::size_t semicolon = xml.find(';', at);
            // Without a semicolon only the ampersand itself is taken, which matches no entity and
            // so is reported.
            const std::string entity = xml.substr(at, semicolon == std::string::npos ? 1 : semicolon - at + 1);
            if (entity != "&amp;" && entity != "&lt;" && entity != "&gt;" && entity != "&quot;" && entity != "&apos;")
                return "stray '&' at " + std::to_string(at);
        }
        if (xml[at] != '<') {
            if (xml[at] == '>')
                return "stray '>' at " + std::to_string(at);
            // After a good entity only its ampersand is passed; the rest goes by as ordinary text.
            ++at;
            continue;
        }
        // Quotes are not looked at, so a '>' inside an attribute value would end the tag here.
        const std::size_t close = xml.find('>', at);
        if (close == std::string::npos)
            return "unclosed tag at " + std::to_string(at);
        const std::string tag = xml.substr(at + 1, close - at - 1);
        // This catches a bare '<' in text. In "<a>x < y</a>" the tag begun at 5 runs to the last
        // '>' and holds " y</a", with a second '<' in it.
        if (tag.find('<') != std::string::npos)
            return "'<' inside a tag at " + std::to_string(at);
        at = close + 1;
        if (tag.front() == '?') {
            if (tag.back() != '?' || !open.empty())
                return "misplaced declaration";
            continue;
        }
        // The search for the name's end starts at 1 to pass a closing tag's own slash. "b /" gives
        // "b" and "/c" gives "c"; for the latter nothing is found, and substr cuts the huge length
        // to what is there.
        const std::string name = tag.substr(tag.front() == '/' ? 1 : 0, tag.find_first_of(" /", 1) - (tag.front() == '/'));
        if (tag.front() == '/') {
            if (open.empty() || open.back() != name)
                return "</" + name + "> closes " + (open.empty() ? std::string("nothing") : "<" + open.back() + ">");
            open.pop_back();
        } else {
            // exchange returns the old flag and sets it, but only runs when no element is open.
            // The first root therefore passes and a second one is reported.
            if (open.empty() && std::exchange(root_seen, true))
                return "second root <" + name + ">";
            // A self-closing element has no closing tag to come, so it is not kept as open.
            if (tag.back() != '/')
                open.push_back(name);
        }
    }
    return open.empty() ? std::string() : "<" + open.back() + "> never closed";
}

}  // namespace

// Tests the checker itself, as the XML tests below rely on its empty answer. After one good text,
// the bad ones are crossed tags, a bare ampersand, a bare '<', a missing end and a second root.
TEST(WellFormedCheck, FindsWhatIsWrong)
{
    EXPECT_EQ(well_formed_error("<a><b /><c>x</c></a>"), "");
    EXPECT_NE(well_formed_error("<a><b></a></b>"), "");
    EXPECT_NE(well_formed_error("<a>x & y</a>"), "");
    EXPECT_NE(well_formed_error("<a>x < y</a>"), "");
    EXPECT_NE(well_formed_error("<a>"), "");
    EXPECT_NE(well_formed_error("<a /><b />"), "");
}

struct TriggerCase {
    AutoPeriod period;
    const char* name;
    std::vector<std::string> present;  // inside <Triggers>
    // Some of these leave out the end of the tag, such as "<Sunday", so that they match the
    // element however it is closed.
    std::vector<std::string> absent;
};

class TaskSchedulerXmlTrigger : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(TaskSchedulerXmlTrigger, StartsAtTheRunHourOnItsDays)
{
    const std::string xml = xml_for(GetParam().period);
    EXPECT_EQ(well_formed_error(xml), "") << xml;
    // Only this part is searched, so text elsewhere in the definition can neither satisfy nor
    // break a row.
    const std::string triggers = inner(xml, "Triggers");
    // One calendar trigger, always from a past day at the run hour, local time.
    EXPECT_EQ(count(triggers, "<CalendarTrigger>"), 1u);
    // The boundary needs two digits: an hour of 7 must become "07", while 12 stays as it is.
    const std::string hour = (AUTO_RUN_HOUR < 10 ? "0" : "") + std::to_string(AUTO_RUN_HOUR);
    EXPECT_EQ(inner(triggers, "StartBoundary"), "2026-01-01T" + hour + ":00:00");
    // Narrowed to the calendar trigger because the low_space definition has a logon trigger with
    // an Enabled of its own.
    EXPECT_EQ(inner(inner(triggers, "CalendarTrigger"), "Enabled"), "true");
    for (const std::string& part : GetParam().present)
        EXPECT_NE(triggers.find(part), std::string::npos) << part << " missing from\n" << triggers;
    for (const std::string& part : GetParam().absent)
        EXPECT_EQ(triggers.find(part), std::string::npos) << part << " found in\n" << triggers;
}

// The longer strings include line breaks and indentation, so a change to the XML's layout must be
// made here as well. The low_space row expects the daily schedule and, on top of it, a start when
// the user logs on.
INSTANTIATE_TEST_SUITE_P(
    Periods, TaskSchedulerXmlTrigger,
    ::testing::Values(
        TriggerCase {AutoPeriod::daily, "daily", {"<ScheduleByDay>", "<DaysInterval>1</DaysInterval>"},
                     {"<LogonTrigger>", "<ScheduleByWeek>", "<ScheduleByMonth>"}},
        TriggerCase {AutoPeriod::weekly, "weekly",
                     {"<ScheduleByWeek>", "<DaysOfWeek>\n          <Monday />\n        </DaysOfWeek>",
                      "<WeeksInterval>1</WeeksInterval>"},
                     {"<LogonTrigger>", "<ScheduleByDay>", "<ScheduleByMonth>", "<Sunday", "<Tuesday"}},
        TriggerCase {AutoPeriod::monthly, "monthly",
                     {"<ScheduleByMonth>", "<DaysOfMonth>\n          <Day>1</Day>\n        </DaysOfMonth>",
                      "<January />", "<June />", "<December />"},
                     {"<LogonTrigger>", "<ScheduleByDay>", "<ScheduleByWeek>", "<Day>2</Day>"}},
        TriggerCase {AutoPeriod::low_space, "low_space",
                     {"<LogonTrigger>\n      <Enabled>true</Enabled>\n      <UserId>HOST\\alice</UserId>\n"
                      "    </LogonTrigger>",
                      "<ScheduleByDay>", "<DaysInterval>1</DaysInterval>"},
                     {"<ScheduleByWeek>", "<ScheduleByMonth>"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(TaskSchedulerXml, MonthlyRunsInEveryMonth)
{
    // Each month is a self-closing element, so counting their ends counts the months.
    EXPECT_EQ(count(inner(xml_for(AutoPeriod::monthly), "Months"), " />"), 12u);
}

TEST(TaskSchedulerXml, RunsAsThisUserWithoutAdministratorRights)
{
    const std::string principals = inner(xml_for(AutoPeriod::daily), "Principals");
    EXPECT_EQ(count(principals, "<Principal "), 1u);
    EXPECT_EQ(inner(principals, "UserId"), USER);
    EXPECT_EQ(inner(principals, "LogonType"), "InteractiveToken");
    // With LeastPrivilege the task runs without elevation even if the user is an administrator.
    EXPECT_EQ(inner(principals, "RunLevel"), "LeastPrivilege");
}

TEST(TaskSchedulerXml, SettingsCatchUpAndStayOutOfTheWay)
{
    const std::string xml = xml_for(AutoPeriod::weekly);
    EXPECT_NE(xml.find("<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">"),
              std::string::npos);
    EXPECT_EQ(inner(xml, "Author"), "Quendal");
    EXPECT_EQ(inner(xml, "Description"), "Sovex automatic cleaning");
    // Enabled also occurs in the triggers, so the settings are cut out before they are compared.
    const std::string settings = inner(xml, "Settings");
    // A missed start is made up later, and a new one is ignored while the last still runs. PT2H is
    // a duration of two hours, and priority 7 is below normal.
    const std::pair<const char*, const char*> expected[] = {
        {"StartWhenAvailable", "true"},         {"MultipleInstancesPolicy", "IgnoreNew"},
        {"DisallowStartIfOnBatteries", "false"}, {"StopIfGoingOnBatteries", "false"},
        {"ExecutionTimeLimit", "PT2H"},          {"Priority", "7"},
        {"Enabled", "true"},                     {"AllowStartOnDemand", "true"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(inner(settings, name), value) << name;
}

TEST(TaskSchedulerXml, EveryTextIsEscaped)
{
    // The low_space period is used because its logon trigger names the user a second time, so both
    // places can be checked.
    const AutoTask task {AutoPeriod::low_space, "C:\\Users\\A&B <x>\\sovex-auto.exe", {"it's", "<&>"}};
    const std::string xml = task_scheduler_xml(task, "PC\\O'Neil \"Q\" & <co>");
    EXPECT_EQ(well_formed_error(xml), "") << xml;
    // The ampersand has to be escaped before the other characters, or the ones in their entities
    // would be escaped again.
    EXPECT_EQ(inner(xml, "Command"), "C:\\Users\\A&amp;B &lt;x&gt;\\sovex-auto.exe");
    EXPECT_EQ(inner(xml, "Arguments"), "it&apos;s &lt;&amp;&gt;");
    const std::string user = "PC\\O&apos;Neil &quot;Q&quot; &amp; &lt;co&gt;";
    EXPECT_EQ(inner(inner(xml, "Principals"), "UserId"), user);
    EXPECT_EQ(inner(inner(xml, "LogonTrigger"), "UserId"), user);
}

TEST(TaskSchedulerXml, ProgramInWindowsNotation)
{
    const AutoTask task {AutoPeriod::daily, "C:/Program Files/Sovex/sovex-auto.exe", {}};
    const std::string xml = task_scheduler_xml(task, USER);
    // Forward slashes become backslashes. The space needs no quotes, because the program stands in
    // an element apart from its arguments.
    EXPECT_EQ(inner(xml, "Command"), "C:\\Program Files\\Sovex\\sovex-auto.exe");
    EXPECT_EQ(xml.find("<Arguments>"), std::string::npos);  // none given, none written
    EXPECT_EQ(inner(xml, "Exec"), "\n      <Command>C:\\Program Files\\Sovex\\sovex-auto.exe</Command>\n    ");
}

struct ArgumentsCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string line;  // as the program's command line holds it, before XML escaping
};

class TaskSchedulerXmlArguments : public ::testing::TestWithParam<ArgumentsCase> {};

// Quoted as CommandLineToArgvW reads them back.
TEST_P(TaskSchedulerXmlArguments, JoinedByWindowsRules)
{
    // Only the double quote is turned into its entity here. A row with an ampersand, an angle
    // bracket or an apostrophe would need the same treatment for that character.
    std::string expected;
    for (const char c : GetParam().line)
        expected += c == '"' ? std::string("&quot;") : std::string(1, c);
    EXPECT_EQ(inner(xml_for(AutoPeriod::daily, GetParam().arguments), "Arguments"), expected);
}

// Backslashes are doubled only in front of a quote. The single one in backslash_before_quote
// becomes two, and a third escapes the quote itself. In trailing_backslash the last one is doubled
// so that it does not escape the closing quote, while backslashes_alone needs no quotes and stays
// unchanged. An empty argument is written as two quotes, or it would vanish from the line.
INSTANTIATE_TEST_SUITE_P(
    Lines, TaskSchedulerXmlArguments,
    ::testing::Values(ArgumentsCase {"plain", {"auto"}, "auto"},
                      ArgumentsCase {"several", {"auto", "--quiet"}, "auto --quiet"},
                      ArgumentsCase {"space", {"a b", "c"}, "\"a b\" c"},
                      ArgumentsCase {"tab", {"a\tb"}, "\"a\tb\""},
                      ArgumentsCase {"empty", {"", "x"}, "\"\" x"},
                      ArgumentsCase {"quote", {"say \"hi\""}, "\"say \\\"hi\\\"\""},
                      ArgumentsCase {"backslash_before_quote", {"a\\\"b"}, "\"a\\\\\\\"b\""},
                      ArgumentsCase {"trailing_backslash", {"C:\\with space\\"}, "\"C:\\with space\\\\\""},
                      ArgumentsCase {"backslashes_alone", {"C:\\a\\b\\"}, "C:\\a\\b\\"}),
    [](const auto& row) { return std::string(row.param.name); });

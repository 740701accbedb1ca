// The Task Scheduler definition of the automatic run. Plain text work, built on
// every system so that its tests run on Linux too.
#include "platform/auto_task.hpp"

#include <string>
#include <string_view>

namespace sovex::platform {
namespace {

void append_escaped(std::string& out, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
}

// One argument as CommandLineToArgvW and the C runtime read it back: quoted
// when empty or holding a blank or a quote; a quote inside, and the
// backslashes before a quote (or before the closing one), escaped.
void append_argument(std::string& out, std::string_view argument)
{
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos) {
        out += argument;
        return;
    }
    out += '"';
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"')
            out.append(backslashes * 2 + 1, '\\');
        else
            out.append(backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    out += '"';
}

std::string windows_notation(const std::filesystem::path& program)
{
    std::string text = path_to_utf8(program);
    for (char& c : text) {
        if (c == '/')
            c = '\\';
    }
    return text;
}

// A fixed moment in the past: only its time of day matters, and without a
// zone suffix Task Scheduler reads it as local time.
std::string start_boundary()
{
    const int hour = AUTO_RUN_HOUR;
    return std::string("2026-01-01T") + char('0' + hour / 10) + char('0' + hour % 10) + ":00:00";
}

void append_calendar_trigger(std::string& out, AutoPeriod period)
{
    out += "    <CalendarTrigger>\n      <StartBoundary>" + start_boundary()
        + "</StartBoundary>\n      <Enabled>true</Enabled>\n";
    switch (period) {
    case AutoPeriod::daily:
    case AutoPeriod::low_space:
        out += "      <ScheduleByDay>\n        <DaysInterval>1</DaysInterval>\n      </ScheduleByDay>\n";
        break;
    case AutoPeriod::weekly:
        out += "      <ScheduleByWeek>\n        <DaysOfWeek>\n          <Monday />\n        </DaysOfWeek>\n"
               "        <WeeksInterval>1</WeeksInterval>\n      </ScheduleByWeek>\n";
        break;
    case AutoPeriod::monthly:
        out += "      <ScheduleByMonth>\n        <DaysOfMonth>\n          <Day>1</Day>\n        </DaysOfMonth>\n"
               "        <Months>\n";
        for (const char* month : {"January", "February", "March", "April", "May", "June", "July", "August",
                                  "September", "October", "November", "December"}) {
            out += "          <";
            out += month;
            out += " />\n";
        }
        out += "        </Months>\n      </ScheduleByMonth>\n";
        break;
    }
    out += "    </CalendarTrigger>\n";
}

}  // namespace

std::string task_scheduler_xml(const AutoTask& task, std::string_view user)
{
    std::string out = "<?xml version=\"1.0\"?>\n"
                      "<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\n"
                      "  <RegistrationInfo>\n    <Author>Quendal</Author>\n"
                      "    <Description>Sovex automatic cleaning</Description>\n  </RegistrationInfo>\n"
                      "  <Triggers>\n";
    if (task.period == AutoPeriod::low_space) {
        out += "    <LogonTrigger>\n      <Enabled>true</Enabled>\n      <UserId>";
        append_escaped(out, user);
        out += "</UserId>\n    </LogonTrigger>\n";
    }
    append_calendar_trigger(out, task.period);
    out += "  </Triggers>\n"
           "  <Principals>\n    <Principal id=\"Author\">\n      <UserId>";
    append_escaped(out, user);
    out += "</UserId>\n      <LogonType>InteractiveToken</LogonType>\n"
           "      <RunLevel>LeastPrivilege</RunLevel>\n    </Principal>\n  </Principals>\n";
    // A missed start runs as soon as it can; a run still going when the next
    // is due keeps going alone; below normal priority, at most two hours.
    out += "  <Settings>\n"
           "    <MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>\n"
           "    <DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>\n"
           "    <StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>\n"
           "    <StartWhenAvailable>true</StartWhenAvailable>\n"
           "    <AllowStartOnDemand>true</AllowStartOnDemand>\n"
           "    <Enabled>true</Enabled>\n"
           "    <ExecutionTimeLimit>PT2H</ExecutionTimeLimit>\n"
           "    <Priority>7</Priority>\n"
           "  </Settings>\n";
    out += "  <Actions Context=\"Author\">\n    <Exec>\n      <Command>";
    append_escaped(out, windows_notation(task.program));
    out += "</Command>\n";
    if (!task.arguments.empty()) {
        std::string line;
        for (const std::string& argument : task.arguments) {
            if (!line.empty())
                line += ' ';
            append_argument(line, argument);
        }
        out += "      <Arguments>";
        append_escaped(out, line);
        out += "</Arguments>\n";
    }
    out += "    </Exec>\n  </Actions>\n</Task>\n";
    return out;
}

}  // namespace sovex::platform

#include "platform/auto_task.hpp"

namespace sovex::platform {

namespace {

// systemd refuses an executable name with a quote, a backslash or a control
// character in it, and reads % as a specifier; there is no way to write one,
// so such a path is refused here with a text that says why.
std::string quoted_program(const std::filesystem::path& program)
{
    const std::string text = path_to_utf8(program);
    if (!program.is_absolute() || !utf8_names_exactly(program))
        throw PlatformError("the program's path cannot be named in a systemd unit: " + text);
    std::string quoted(1, '"');
    for (const char c : text) {
        if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            throw PlatformError("the program's path cannot be named in a systemd unit: " + text);
        quoted += c;
        if (c == '%')
            quoted += '%';
    }
    return quoted + '"';
}

// An argument is quoted, with C escapes, % and $ doubled so that systemd
// passes it through unchanged.
std::string quoted_argument(std::string_view argument)
{
    std::string quoted(1, '"');
    for (const char c : argument) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            throw PlatformError("an argument cannot be written in a systemd unit");
        if (c == '"' || c == '\\')
            quoted += '\\';
        else if (c == '%' || c == '$')
            quoted += c;
        quoted += c;
    }
    return quoted + '"';
}

// Built by appends: GCC 12 warns falsely (-Wrestrict) on "text" + string at -O3.
std::string calendar(AutoPeriod period)
{
    std::string days;
    switch (period) {
    case AutoPeriod::daily:
    case AutoPeriod::low_space: days = "*-*-*"; break;
    case AutoPeriod::weekly: days = "Mon *-*-*"; break;
    case AutoPeriod::monthly: days = "*-*-01"; break;
    }
    days += ' ';
    days += std::to_string(AUTO_RUN_HOUR);
    days += ":00:00";
    return days;
}

}  // namespace

SystemdUnits systemd_units(const AutoTask& task)
{
    std::string exec = quoted_program(task.program);
    for (const std::string& argument : task.arguments) {
        exec += ' ';
        exec += quoted_argument(argument);
    }

    SystemdUnits units;
    // Oneshot: the timer does not start a run while one is going. Low
    // priority for both processor and disk: the user's work comes first.
    units.service = "[Unit]\n"
                    "Description=Sovex automatic cleaning\n"
                    "\n"
                    "[Service]\n"
                    "Type=oneshot\n"
                    "ExecStart="
                    + exec
                    + "\n"
                      "Nice=19\n"
                      "IOSchedulingClass=idle\n";
    // Persistent: a start missed while the machine was off runs as soon as
    // the user's session is back. The low-space check also runs at log-on.
    units.timer = "[Unit]\n"
                  "Description=Sovex automatic cleaning schedule\n"
                  "\n"
                  "[Timer]\n"
                  "OnCalendar="
                  + calendar(task.period) + "\n";
    if (task.period == AutoPeriod::low_space)
        units.timer += "OnStartupSec=5min\n";
    units.timer += "Persistent=true\n"
                   "\n"
                   "[Install]\n"
                   "WantedBy=timers.target\n";
    return units;
}

}  // namespace sovex::platform

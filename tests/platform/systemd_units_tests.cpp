// The systemd user units automatic cleaning installs, for a POSIX program path.
#include "platform/auto_task.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace sovex::platform {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct PeriodCase {
    const char* name;
    AutoPeriod period;
    const char* calendar;
    bool at_log_on;
};

void PrintTo(const PeriodCase& c, std::ostream* os)
{
    *os << c.name;
}

class SystemdPeriodTest : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(SystemdPeriodTest, TheTimerStartsAtNoonAndCatchesUpAfterAMissedStart)
{
    const SystemdUnits units = systemd_units({GetParam().period, "/opt/sovex/sovex-cli", {"auto"}});
    EXPECT_THAT(units.timer, HasSubstr(std::string("\nOnCalendar=") + GetParam().calendar + "\n"));
    EXPECT_THAT(units.timer, HasSubstr("\nPersistent=true\n"));
    EXPECT_THAT(units.timer, HasSubstr("\nWantedBy=timers.target\n"));
    if (GetParam().at_log_on)
        EXPECT_THAT(units.timer, HasSubstr("\nOnStartupSec="));
    else
        EXPECT_THAT(units.timer, Not(HasSubstr("OnStartupSec")));
    EXPECT_THAT(units.service, HasSubstr("\nType=oneshot\n"));
    EXPECT_THAT(units.service, HasSubstr("\nExecStart=\"/opt/sovex/sovex-cli\" \"auto\"\n"));
}

INSTANTIATE_TEST_SUITE_P(Cases, SystemdPeriodTest,
                         ::testing::Values(PeriodCase {"Daily", AutoPeriod::daily, "*-*-* 12:00:00", false},
                                           PeriodCase {"Weekly", AutoPeriod::weekly, "Mon *-*-* 12:00:00", false},
                                           PeriodCase {"Monthly", AutoPeriod::monthly, "*-*-01 12:00:00", false},
                                           PeriodCase {"LowSpace", AutoPeriod::low_space, "*-*-* 12:00:00", true}),
                         [](const auto& row) { return std::string(row.param.name); });

// A space stays inside the quotes, % is not a specifier, $ not a variable.
TEST(SystemdUnits, QuotesThePathSoSystemdReadsItBack)
{
    const SystemdUnits units = systemd_units({AutoPeriod::daily, "/home/a b/100%/sovex-cli", {"a$b", "x\"y"}});
    EXPECT_THAT(units.service, HasSubstr("ExecStart=\"/home/a b/100%%/sovex-cli\" \"a$$b\" \"x\\\"y\"\n"));
}

// systemd cannot run a program whose name holds these; better to say so than
// to write a unit that fails in the night.
TEST(SystemdUnits, RefusesAPathSystemdCannotName)
{
    for (const char* program : {"/opt/a\"b/sovex-cli", "/opt/a\\b/sovex-cli", "/opt/a\nb/sovex-cli", "sovex-cli"})
        EXPECT_THROW(systemd_units({AutoPeriod::daily, program, {"auto"}}), PlatformError) << program;
}

}  // namespace
}  // namespace sovex::platform

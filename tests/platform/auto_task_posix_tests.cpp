// The systemd scheduler against a systemctl of the test's own: the user's
// real service manager is never reached (the sandbox points the bus and the
// runtime folder inside itself).
#include "platform/auto_task.hpp"
#include "sandbox.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <sys/stat.h>

namespace sovex::platform {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Each test gets a fresh sandbox and drives the real scheduler, which reaches a scripted systemctl
// through PATH. The script logs its arguments to a file that calls() reads back, so a test can
// check both the unit files left on disk and the exact order of commands.
class SystemdScheduler : public ::testing::Test {
protected:
    void SetUp() override
    {
        // install() refuses to work unless this folder exists, as
        // WithoutSystemdSaysSoAndWritesNothing shows by pointing the variable elsewhere.
        fs::create_directories(sandbox.path("run/systemd/system"));
        sandbox.set_env("SOVEX_SYSTEMD_RUNTIME", platform::path_to_utf8(sandbox.path("run/systemd/system")));
        // Records each call; fails the one whose words hold $FAIL_ON; answers
        // is-enabled from the unit folder and show with a fixed time.
        sandbox.write_file("bin/systemctl", R"(#!/bin/sh
echo "$*" >> "$CALLS"
if [ -n "$FAIL_ON" ]; then case "$*" in *"$FAIL_ON"*) echo "Failed to $FAIL_ON: Access denied" >&2; exit 1;; esac; fi
case "$*" in
  *is-enabled*) test -f "$XDG_CONFIG_HOME/systemd/user/sovex-auto.timer"; exit $?;;
  *NextElapseUSecRealtime*) echo "@1766059200";;
esac
exit 0
)");
        ::chmod(sandbox.path("bin/systemctl").c_str(), 0755);
        // The sandbox's bin comes first so that its systemctl wins over an installed one; the
        // system folders stay for the shell and other tools.
        sandbox.set_env("PATH", platform::path_to_utf8(sandbox.path("bin")) + ":/usr/bin:/bin");
        sandbox.set_env("CALLS", platform::path_to_utf8(sandbox.path("calls.log")));
        // Starts with no refusals, even if the variable was set in the environment the tests were
        // started from.
        sandbox.set_env("FAIL_ON", std::nullopt);
    }

    // Reading also deletes the log, so each call returns only the commands since the previous one.
    // With no log the stream fails to open and the result is empty.
    std::vector<std::string> calls() const
    {
        std::vector<std::string> lines;
        std::ifstream in(sandbox.path("calls.log"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        fs::remove(sandbox.path("calls.log"));
        return lines;
    }

    fs::path unit(std::string_view name) const { return sandbox.path("config/systemd/user") / name; }

    test::Sandbox sandbox;
    // Bound while the fixture is built, before SetUp sets the environment, so the scheduler has to
    // read its variables when it is called.
    const AutoScheduler& scheduler = real_auto_scheduler();
    const AutoTask daily {AutoPeriod::daily, "/opt/sovex/sovex-cli", {"auto"}};
};

TEST_F(SystemdScheduler, InstallsTheUnitsEnablesTheTimerAndRemovesThem)
{
    scheduler.install(daily);
    EXPECT_THAT(calls(), ElementsAre("--user daemon-reload", "--user enable sovex-auto.timer",
                                     "--user restart sovex-auto.timer"));
    EXPECT_EQ(test::read_file(unit(SYSTEMD_TIMER_NAME)), systemd_units(daily).timer);
    EXPECT_EQ(test::read_file(unit(SYSTEMD_SERVICE_NAME)), systemd_units(daily).service);
    EXPECT_TRUE(scheduler.installed());
    // The script prints @1766059200, and the seconds after the @ must come back unchanged.
    EXPECT_EQ(scheduler.next_run(), std::time_t(1766059200));

    // Drops what the queries above logged, leaving only the removal's commands for the next check.
    calls();
    scheduler.remove();
    EXPECT_THAT(calls(), ElementsAre("--user disable --now sovex-auto.timer", "--user daemon-reload"));
    EXPECT_FALSE(fs::exists(unit(SYSTEMD_TIMER_NAME)));
    EXPECT_FALSE(fs::exists(unit(SYSTEMD_SERVICE_NAME)));
    EXPECT_FALSE(scheduler.installed());
    scheduler.remove();
    // The log was last emptied before installed() and the second remove(), so neither may run
    // systemctl once the units are gone.
    EXPECT_THAT(calls(), IsEmpty());
}

// A refusal leaves the units that were there before, word for word.
TEST_F(SystemdScheduler, ARefusalPutsTheFormerUnitsBack)
{
    const AutoTask weekly {AutoPeriod::weekly, "/opt/sovex/sovex-cli", {"auto"}};
    scheduler.install(weekly);
    // Matches only the last of install's three commands: the reload and enable succeed first, so
    // the new units are already in place when the refusal comes.
    sandbox.set_env("FAIL_ON", "restart");
    try {
        scheduler.install(daily);
        FAIL() << "installed despite systemctl's refusal";
    } catch (const PlatformError& error) {
        EXPECT_THAT(error.what(), HasSubstr("Access denied"));
        EXPECT_THAT(error.what(), HasSubstr("systemctl --user restart"));
    }
    EXPECT_EQ(test::read_file(unit(SYSTEMD_TIMER_NAME)), systemd_units(weekly).timer);

    // Neither of remove's commands contains "restart", so it succeeds with FAIL_ON still set. The
    // next install then fails with no former units to restore, and must leave none behind.
    scheduler.remove();
    EXPECT_THROW(scheduler.install(daily), PlatformError);
    EXPECT_FALSE(fs::exists(unit(SYSTEMD_TIMER_NAME)));
    EXPECT_FALSE(fs::exists(unit(SYSTEMD_SERVICE_NAME)));
}

TEST_F(SystemdScheduler, WithoutSystemdSaysSoAndWritesNothing)
{
    sandbox.set_env("SOVEX_SYSTEMD_RUNTIME", platform::path_to_utf8(sandbox.path("nowhere")));
    try {
        scheduler.install(daily);
        FAIL() << "installed without systemd";
    } catch (const PlatformError& error) {
        EXPECT_THAT(error.what(), HasSubstr("systemd is not running"));
    }
    EXPECT_FALSE(fs::exists(unit(SYSTEMD_TIMER_NAME)));
    // The check for systemd comes before any command, so not even a reload is logged.
    EXPECT_THAT(calls(), IsEmpty());
    EXPECT_FALSE(scheduler.installed());
    EXPECT_EQ(scheduler.next_run(), std::nullopt);
}

// systemd's own checker reads the units as the user manager would.
TEST_F(SystemdScheduler, SystemdAnalyzeFindsNothingWrong)
{
    if (std::system("command -v systemd-analyze >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "systemd-analyze is not installed";
    // A space separates words in a unit's command line and % starts a specifier, so this path
    // passes only if both are escaped. The file must exist and be executable, because the checker
    // looks for it.
    const fs::path program = sandbox.write_file("opt/my programs/100%/sovex-cli", "#!/bin/sh\n");
    ::chmod(program.c_str(), 0755);
    for (const AutoPeriod period : {AutoPeriod::daily, AutoPeriod::weekly, AutoPeriod::monthly, AutoPeriod::low_space}) {
        const SystemdUnits units = systemd_units({period, program, {"auto"}});
        const fs::path folder = sandbox.path("verify");
        fs::create_directories(folder);
        // The temporary stream closes at the end of the statement, so the unit is fully written
        // before the checker reads it. Later rounds overwrite the same two files.
        std::ofstream(folder / SYSTEMD_SERVICE_NAME) << units.service;
        std::ofstream(folder / SYSTEMD_TIMER_NAME) << units.timer;
        const std::string command = "cd '" + folder.string()
                                    + "' && systemd-analyze verify --man=no sovex-auto.service sovex-auto.timer"
                                      " >said.txt 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << test::read_file(folder / "said.txt");
        // It warns without failing (a calendar it cannot parse, say): any word is a fault.
        EXPECT_EQ(test::read_file(folder / "said.txt"), "") << int(period);
    }
}

}  // namespace
}  // namespace sovex::platform

// sovex-cli schedule against a systemctl of the test's own, and auto beside a
// running browser: POSIX only (scripts, the browsers' lock links).
#include "child_process.hpp"
#include "cli_output.hpp"

#include "platform/auto_task.hpp"
#include "platform/platform.hpp"
#include "sandbox.hpp"
#include "schedule/history.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include <sys/stat.h>

namespace sovex {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class CliSystemd : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(sandbox.path("run/systemd/system"));
        sandbox.set_env("SOVEX_SYSTEMD_RUNTIME", platform::path_to_utf8(sandbox.path("run/systemd/system")));
        sandbox.write_file("bin/systemctl", R"(#!/bin/sh
if [ -n "$FAIL_ON" ]; then case "$*" in *"$FAIL_ON"*) echo "Failed to $FAIL_ON: Interactive authentication required." >&2; exit 1;; esac; fi
case "$*" in *is-enabled*) test -f "$XDG_CONFIG_HOME/systemd/user/sovex-auto.timer"; exit $?;; esac
exit 0
)");
        ::chmod(sandbox.path("bin/systemctl").c_str(), 0755);
        sandbox.set_env("PATH", platform::path_to_utf8(sandbox.path("bin")) + ":/usr/bin:/bin");
        sandbox.set_env("FAIL_ON", std::nullopt);
        sandbox.write_file("home/.sovex_settings.json", R"({"language": "en"})");
    }

    test::ChildResult run(const std::vector<std::string>& arguments) const
    {
        return test::run_child(platform::executable_dir() / SOVEX_CLI_FILE_NAME, arguments);
    }

    nlohmann::ordered_json settings() const
    {
        return nlohmann::ordered_json::parse(test::read_file(sandbox.path("home/.sovex_settings.json")));
    }

    fs::path timer() const { return sandbox.path("config/systemd/user") / platform::SYSTEMD_TIMER_NAME; }

    test::Sandbox sandbox;
};

TEST_F(CliSystemd, SetsTheScheduleAndTheTimerTogetherAndOffRemovesBoth)
{
    const test::ChildResult set = run({"schedule", "low-space", "15", "--sections", "privacy,windows_core"});
    ASSERT_EQ(set.exit_code, 0) << set.err;
    const std::vector<std::string> lines = test::lines_of(set.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "low-space 15");
    EXPECT_EQ(lines[1], "sections: windows_core,privacy");
    EXPECT_EQ(lines[2], "next_run: unknown");
    EXPECT_EQ(settings()["auto_clean"], "low-space");
    EXPECT_EQ(settings()["auto_clean_below_gb"], 15);
    EXPECT_THAT(test::read_file(timer()), HasSubstr("OnStartupSec="));
    // The unit runs this very program.
    EXPECT_THAT(test::read_file(sandbox.path("config/systemd/user/sovex-auto.service")),
                HasSubstr("ExecStart=\"" + platform::path_to_utf8(platform::executable_dir() / SOVEX_CLI_FILE_NAME)
                          + "\" \"auto\""));

    const test::ChildResult off = run({"schedule", "off"});
    ASSERT_EQ(off.exit_code, 0) << off.err;
    EXPECT_THAT(test::lines_of(off.out), ElementsAre("off"));
    EXPECT_EQ(settings()["auto_clean"], "off");
    EXPECT_FALSE(fs::exists(timer()));
}

// The system's refusal is told as it said it, and nothing is half done.
TEST_F(CliSystemd, ARefusedTimerStoresNothing)
{
    sandbox.set_env("FAIL_ON", "enable");
    const test::ChildResult result = run({"schedule", "daily"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_THAT(result.err, HasSubstr("automatic cleaning was not changed"));
    EXPECT_THAT(result.err, HasSubstr("Interactive authentication required."));
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(test::read_file(sandbox.path("home/.sovex_settings.json")), R"({"language": "en"})");
    EXPECT_FALSE(fs::exists(timer()));
}

TEST_F(CliSystemd, WithoutSystemdTheMessageSaysSo)
{
    sandbox.set_env("SOVEX_SYSTEMD_RUNTIME", platform::path_to_utf8(sandbox.path("nowhere")));
    const test::ChildResult result = run({"schedule", "weekly"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_THAT(result.err, HasSubstr("systemd is not running"));
    EXPECT_EQ(test::read_file(sandbox.path("home/.sovex_settings.json")), R"({"language": "en"})");
}

// Set by hand and lost by the system: the schedule says it will not run.
TEST_F(CliSystemd, ASettingWithoutItsTimerIsToldAsNotRunning)
{
    sandbox.write_file("home/.sovex_settings.json", R"({"language": "en", "auto_clean": "weekly"})");
    const test::ChildResult result = run({"schedule"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(test::lines_of(result.out).front(), "weekly");
    EXPECT_THAT(result.err, HasSubstr("will not run"));
}

// Browser data ticked for automatic runs is still left alone while the browser runs.
TEST_F(CliSystemd, AutoLeavesARunningBrowserAlone)
{
    sandbox.write_file("home/.sovex_settings.json",
                       R"({"language": "en", "auto_clean": "daily", "auto_clean_sections": ["browser_data"]})");
    const fs::path history = sandbox.write_file("config/google-chrome/Default/History", "12345");
    std::string host;
    std::getline(std::ifstream("/proc/sys/kernel/hostname"), host);
    fs::create_symlink(host + "-" + fs::read_symlink("/proc/self").string(),
                       sandbox.path("config/google-chrome/SingletonLock"));

    const test::ChildResult result = run({"auto"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const auto report = nlohmann::ordered_json::parse(result.out);
    EXPECT_EQ(report["browsers_left_out"], nlohmann::json::array({"Chrome"}));
    EXPECT_TRUE(fs::exists(history));
}

}  // namespace
}  // namespace sovex

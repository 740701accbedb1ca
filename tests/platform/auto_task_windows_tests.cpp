// The Task Scheduler task, the run lock and local time on Windows. The task
// tests register this user's real task, so they run under Wine, whose prefix
// is the test's own, and on Windows only when asked to.
#include "platform/auto_task.hpp"
#include "platform/task_scheduler_windows.hpp"
#include "sandbox.hpp"
#include "wine_unix.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using sovex::platform::AutoPeriod;
using sovex::platform::AutoTask;
using sovex::platform::real_auto_scheduler;
using sovex::platform::RunLock;
using sovex::test::Sandbox;
namespace task_scheduler = sovex::platform::task_scheduler;

namespace {

std::wstring user_name()
{
    wchar_t name[257];
    DWORD size = 257;
    EXPECT_TRUE(::GetUserNameW(name, &size));
    return name;
}

// The registered task's definition as Task Scheduler gives it back; empty when
// there is none.
std::string registered_xml()
{
    const task_scheduler::ComScope com;
    const task_scheduler::Connection connection = task_scheduler::connect();
    const task_scheduler::Bstr name(task_scheduler::task_name());
    task_scheduler::ComPtr<IRegisteredTask> task;
    if (FAILED(connection.root->GetTask(name.get(), task.put())))
        return {};
    task_scheduler::Bstr xml;
    const HRESULT result = task->get_Xml(xml.put());
    EXPECT_TRUE(SUCCEEDED(result)) << task_scheduler::hresult_text("get_Xml", result);
    return sovex::platform::path_to_utf8(fs::path(xml.text()));
}

}  // namespace

TEST(AutoTaskWindows, NamedForThisUserAndRunsTheWindowlessProgram)
{
    EXPECT_EQ(task_scheduler::task_name(), L"Sovex automatic cleaning (" + user_name() + L")");
    EXPECT_EQ(real_auto_scheduler().auto_program(), sovex::platform::executable_dir() / "sovex-auto.exe");
}

TEST(AutoTaskWindows, ErrorsCarryTheSystemsTextAndCode)
{
    const std::string text = task_scheduler::hresult_text("Removing", HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
    EXPECT_EQ(text.rfind("Removing: ", 0), 0u) << text;
    EXPECT_NE(text.find("(0x80070005)"), std::string::npos) << text;
    EXPECT_EQ(text.find("Windows error"), std::string::npos) << text;  // the system's own words
}

// Set on a Windows test machine whose user's task may be replaced.
constexpr const char* REAL_TASK_VARIABLE = "SOVEX_TEST_REPLACES_USERS_TASK";

TEST(AutoTaskWindows, InstallReplaceAndRemoveThisUsersTask)
{
    const bool wine = sovex::platform::is_wine();
    if (!wine && !std::getenv(REAL_TASK_VARIABLE))
        GTEST_SKIP() << "replaces the user's own task: runs under Wine, or where " << REAL_TASK_VARIABLE << " is set";
    // Wine 8 keeps its own rewrite of a definition, without its triggers,
    // principal or action, and tells no next run time.
    const bool keeps_whole_definition = !wine;
    Sandbox sandbox;
    const fs::path program = sandbox.write_file("Program Files/Sovex/sovex-auto.exe", "");
    const auto& scheduler = real_auto_scheduler();
    scheduler.remove();  // whatever an earlier run left
    ASSERT_FALSE(scheduler.installed());
    EXPECT_EQ(scheduler.next_run(), std::nullopt);

    ASSERT_NO_THROW(scheduler.install(AutoTask {AutoPeriod::daily, program, {"auto"}}));
    EXPECT_TRUE(scheduler.installed());
    std::string xml = registered_xml();
    EXPECT_NE(xml.find("<Description>Sovex automatic cleaning</Description>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<ExecutionTimeLimit>PT2H</ExecutionTimeLimit>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>"), std::string::npos) << xml;
    if (keeps_whole_definition) {
        EXPECT_NE(xml.find(sovex::platform::path_to_utf8(program)), std::string::npos) << xml;
        EXPECT_NE(xml.find("ScheduleByDay"), std::string::npos) << xml;
        EXPECT_NE(xml.find("<LogonType>InteractiveToken</LogonType>"), std::string::npos) << xml;
    }
    if (const auto next = scheduler.next_run()) {
        EXPECT_GT(*next, std::time(nullptr));
        const auto local = sovex::platform::local_time(*next);
        ASSERT_TRUE(local);
        EXPECT_EQ(local->hour, sovex::platform::AUTO_RUN_HOUR);
        EXPECT_EQ(local->minute, 0);
    } else {
        EXPECT_TRUE(wine) << "Task Scheduler tells when a registered daily task runs next";
    }

    // A second install replaces the first.
    ASSERT_NO_THROW(scheduler.install(AutoTask {AutoPeriod::weekly, program, {"auto"}}));
    EXPECT_TRUE(scheduler.installed());
    if (keeps_whole_definition) {
        xml = registered_xml();
        EXPECT_NE(xml.find("ScheduleByWeek"), std::string::npos) << xml;
        EXPECT_EQ(xml.find("ScheduleByDay"), std::string::npos) << xml;
    }

    ASSERT_NO_THROW(scheduler.remove());
    EXPECT_FALSE(scheduler.installed());
    EXPECT_EQ(registered_xml(), "");
    EXPECT_EQ(scheduler.next_run(), std::nullopt);
    EXPECT_NO_THROW(scheduler.remove());  // none there is no error
}

TEST(RunLockWindows, OneHolderAtATime)
{
    Sandbox sandbox;
    const fs::path file = sandbox.path("run.lock");
    RunLock::Attempt first = RunLock::try_take(file);
    ASSERT_EQ(first.outcome, RunLock::Outcome::taken) << first.error;
    EXPECT_TRUE(first.lock.held());
    EXPECT_TRUE(fs::is_regular_file(file));
    // Share mode 0: refused to this process too.
    EXPECT_EQ(RunLock::try_take(file).outcome, RunLock::Outcome::busy);

    RunLock moved(std::move(first.lock));
    EXPECT_FALSE(first.lock.held());
    EXPECT_TRUE(moved.held());
    EXPECT_EQ(RunLock::try_take(file).outcome, RunLock::Outcome::busy);
    moved = RunLock();  // the handle goes with the RunLock it was swapped into
    EXPECT_FALSE(moved.held());
    RunLock::Attempt again = RunLock::try_take(file);
    EXPECT_EQ(again.outcome, RunLock::Outcome::taken) << again.error;
}

TEST(RunLockWindows, AnUnopenableFileIsAFailureWithTheSystemsText)
{
    Sandbox sandbox;
    const RunLock::Attempt missing_folder = RunLock::try_take(sandbox.path("no such folder/run.lock"));
    EXPECT_EQ(missing_folder.outcome, RunLock::Outcome::failed);
    EXPECT_FALSE(missing_folder.lock.held());
    EXPECT_NE(missing_folder.error.find("run.lock"), std::string::npos) << missing_folder.error;
    fs::create_directories(sandbox.path("a folder"));
    const RunLock::Attempt folder = RunLock::try_take(sandbox.path("a folder"));
    EXPECT_EQ(folder.outcome, RunLock::Outcome::failed);
    EXPECT_NE(folder.error.find("a folder: is a folder"), std::string::npos) << folder.error;
}

// Runs a Unix program from Wine with the Unix names of the paths as its
// arguments, then waits until `done`.
bool run_unix_on(const wchar_t* program, std::wstring line, const std::vector<fs::path>& paths,
                 const std::function<bool()>& done)
{
    for (const fs::path& path : paths) {
        const std::string unix_path = sovex::test::wine_unix_path(path);
        if (unix_path.empty())
            return false;
        line += L" " + sovex::test::unix_argument(unix_path);
    }
    return sovex::test::run_unix(program, std::move(line), done);
}

bool present(const fs::path& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Removes the link at `path` before the sandbox goes, which would otherwise
// walk through it.
struct LinkRemover {
    fs::path path;
    ~LinkRemover()
    {
        if (!present(path))
            return;
        if (sovex::platform::is_wine())
            run_unix_on(L"Z:\\bin\\rm", L"rm", {path}, [this] { return !present(path); });
        else if (!::RemoveDirectoryW(path.c_str()))
            ::DeleteFileW(path.c_str());
    }
};

class RunLockLink : public ::testing::TestWithParam<bool> {};

TEST_P(RunLockLink, IsNeverFollowed)
{
    const bool to_folder = GetParam();
    const bool wine = sovex::platform::is_wine();
    if (wine && !to_folder)
        GTEST_SKIP() << "Wine shows a Unix link to a file as the file itself, and makes no Windows one";
    Sandbox sandbox;
    const fs::path target = to_folder ? sandbox.path("elsewhere") : sandbox.write_file("elsewhere.txt", "keep");
    fs::create_directories(sandbox.path("elsewhere"));
    const fs::path link = sandbox.path("run.lock");
    const LinkRemover remover {link};
    // Wine shows a Unix link to a folder as a directory reparse point; Windows
    // makes links without administrator rights in developer mode only.
    if (wine) {
        ASSERT_TRUE(run_unix_on(L"Z:\\bin\\ln", L"ln -s", {target, link}, [&] { return present(link); }));
    } else {
        const DWORD unprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
        ::CreateSymbolicLinkW(link.c_str(), target.c_str(), (to_folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | unprivileged);
    }
    const DWORD attributes = ::GetFileAttributesW(link.c_str());
    if (!wine && (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)))
        GTEST_SKIP() << "no symbolic link without developer mode or administrator rights";
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    ASSERT_TRUE(attributes & FILE_ATTRIBUTE_REPARSE_POINT);

    const RunLock::Attempt attempt = RunLock::try_take(link);
    EXPECT_EQ(attempt.outcome, RunLock::Outcome::failed);
    EXPECT_FALSE(attempt.lock.held());
    EXPECT_NE(attempt.error.find("run.lock: is a link"), std::string::npos) << attempt.error;
    if (!to_folder) {
        EXPECT_EQ(sovex::test::read_file(target), "keep");
    }
    EXPECT_TRUE(fs::is_empty(sandbox.path("elsewhere")));  // nothing made through the link
}

INSTANTIATE_TEST_SUITE_P(Targets, RunLockLink, ::testing::Values(false, true),
                         [](const auto& row) { return std::string(row.param ? "to_a_folder" : "to_a_file"); });

struct LocalTimeCase {
    const char* name;
    const char* zone;  // as TZ names it to the C runtime
    std::time_t moment;
    sovex::platform::LocalTime expected;
};

class LocalTimeWindows : public ::testing::TestWithParam<LocalTimeCase> {};

// In zones of the C runtime's own (TZ), behind and ahead of UTC. Summer time
// is left out: Wine's runtime takes its rules from the prefix's zone, not TZ.
TEST_P(LocalTimeWindows, FieldsAndOffsetOfTheZone)
{
    struct ZoneBack {
        ~ZoneBack() { ::_tzset(); }  // after the sandbox has put TZ back
    } zone_back;
    Sandbox sandbox;
    sandbox.set_env("TZ", GetParam().zone);
    ::_tzset();
    const auto local = sovex::platform::local_time(GetParam().moment);
    ASSERT_TRUE(local);
    const auto& expected = GetParam().expected;
    EXPECT_EQ(local->year, expected.year);
    EXPECT_EQ(local->month, expected.month);
    EXPECT_EQ(local->day, expected.day);
    EXPECT_EQ(local->hour, expected.hour);
    EXPECT_EQ(local->minute, expected.minute);
    EXPECT_EQ(local->second, expected.second);
    EXPECT_EQ(local->utc_offset_minutes, expected.utc_offset_minutes);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, LocalTimeWindows,
    ::testing::Values(LocalTimeCase {"new_york", "EST5EDT", 1700000000, {2023, 11, 14, 17, 13, 20, -300}},
                      LocalTimeCase {"new_year", "EST5EDT", 1735707600, {2025, 1, 1, 0, 0, 0, -300}},
                      LocalTimeCase {"the_day_before", "EST5EDT", 1735707599, {2024, 12, 31, 23, 59, 59, -300}},
                      LocalTimeCase {"half_hour_ahead", "IST-5:30", 1700000000, {2023, 11, 15, 3, 43, 20, 330}}),
    [](const auto& row) { return std::string(row.param.name); });

// In the prefix's own zone, as the C runtime reads the same moment.
TEST(LocalTimeWindowsZone, AgreesWithTheRuntime)
{
    for (const std::time_t moment : {std::time_t(1700000000), std::time_t(1690000000), std::time(nullptr)}) {
        std::tm expected {};
        ASSERT_EQ(::localtime_s(&expected, &moment), 0);
        const auto local = sovex::platform::local_time(moment);
        ASSERT_TRUE(local);
        EXPECT_EQ(local->year, expected.tm_year + 1900);
        EXPECT_EQ(local->month, expected.tm_mon + 1);
        EXPECT_EQ(local->day, expected.tm_mday);
        EXPECT_EQ(local->hour, expected.tm_hour);
        EXPECT_EQ(local->minute, expected.tm_min);
        EXPECT_EQ(local->second, expected.tm_sec);
        // The offset read back: local fields less the offset give the moment.
        EXPECT_EQ(::_mkgmtime(&expected) - std::time_t(local->utc_offset_minutes) * 60, moment);
    }
}

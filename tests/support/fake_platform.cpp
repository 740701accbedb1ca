/*
 * Plays the operating system for tests. Answers come from fields that a test sets beforehand, and
 * what the code under test asked for is recorded for checking afterwards. The recorded commands,
 * addresses and profiles share one mutex, and the readers return copies made under it, so calls
 * may come from another thread. Most folder questions go on to the real platform.
 */
#include "fake_platform.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

namespace sovex::test {

namespace fs = std::filesystem;

std::vector<std::string> FakePlatform::commands() const
{
    std::lock_guard lock(mutex_);
    return commands_;
}

std::vector<std::string> FakePlatform::opened_urls() const
{
    std::lock_guard lock(mutex_);
    return urls_;
}

std::vector<platform::BrowserProfile> FakePlatform::asked_profiles() const
{
    std::lock_guard lock(mutex_);
    return asked_;
}

// Only the browsers asked about are answered, as the real platforms do.
std::vector<platform::Browser> FakePlatform::running_browsers(const std::vector<platform::BrowserProfile>& profiles) const
{
    // The answer follows the order of the profiles and names a browser once, even when two of its
    // profiles are given.
    std::vector<platform::Browser> found;
    for (const platform::BrowserProfile& profile : profiles) {
        if (std::find(running.begin(), running.end(), profile.browser) != running.end()
            && std::find(found.begin(), found.end(), profile.browser) == found.end())
            found.push_back(profile.browser);
    }
    std::lock_guard lock(mutex_);
    // All profiles asked about are recorded, including repeated ones and those whose browser is
    // not running.
    asked_.insert(asked_.end(), profiles.begin(), profiles.end());
    return found;
}

platform::DiskUsage FakePlatform::get_disk_usage() const
{
    // The query is counted before it can fail, so refused queries count too.
    ++disk_queries;
    if (disk_fails)
        throw platform::PlatformError("disk query refused");
    // The used space is worked out, so the three numbers agree: a total of 100 with 30 free gives
    // 70 used.
    return {disk_total, disk_total - disk_free, disk_free};
}

bool FakePlatform::empty_recycle_bin() const
{
    // Counting comes before the wait, so a test can see that the call has begun while it is still
    // held.
    ++recycle_calls;
    // The caller stays here until another thread clears the flag; a test that never clears it
    // would hang.
    while (hold_recycle)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (recycle == Outcome::fail)
        throw platform::PlatformError("shell32 missing");
    // There are three ways out: an exception for fail, true for succeed, and false for any other
    // outcome.
    return recycle == Outcome::succeed;
}

bool FakePlatform::restart_as_admin() const
{
    ++restart_calls;
    if (restart == Outcome::fail)
        throw platform::PlatformError("ShellExecuteExW: the file cannot be found");
    return restart == Outcome::succeed;
}

platform::MemoryStatus FakePlatform::get_memory_status() const
{
    return {memory_used, memory_total, memory_load};
}

int FakePlatform::run_shell_wait(std::string_view command_line) const
{
    const std::string line(command_line);
    {
        std::lock_guard lock(mutex_);
        // The command is recorded before the exception below, so one that throws still shows in
        // the list. The lock covers just this step.
        commands_.push_back(line);
    }
    if (const auto error = throws.find(line); error != throws.end())
        throw platform::PlatformError(error->second);
    const auto status = exit_status.find(line);
    // The whole line must match a key exactly; a command with no status set counts as a success
    // with 0.
    return status == exit_status.end() ? 0 : status->second;
}

void FakePlatform::start_shell(std::string_view command_line) const
{
    // Here the error comes first, so a command that could not be started is not recorded, unlike
    // in run_shell_wait.
    if (!start_shell_error.empty())
        throw platform::PlatformError(start_shell_error);
    std::lock_guard lock(mutex_);
    commands_.emplace_back(command_line);
}

void FakePlatform::open_url(std::string_view url) const
{
    {
        std::lock_guard lock(mutex_);
        // The address is recorded even when opening it then fails.
        urls_.emplace_back(url);
    }
    if (!open_url_error.empty())
        throw platform::PlatformError(open_url_error);
}

fs::path FakePlatform::env_root(platform::EnvRoot root) const
{
    return platform::real_platform().env_root(root);
}

fs::path FakePlatform::temp_dir() const
{
    return platform::real_platform().temp_dir();
}

fs::path FakePlatform::home_dir() const
{
    return platform::real_platform().home_dir();
}

std::vector<fs::path> FakePlatform::home_dirs() const
{
    // The current user's home always comes first, followed by the other homes the test has set.
    std::vector<fs::path> homes {home_dir()};
    homes.insert(homes.end(), account_homes.begin(), account_homes.end());
    return homes;
}

fs::path FakePlatform::system_folder(platform::SystemFolder folder) const
{
    const auto found = system_folders.find(folder);
    // A folder the test has not set comes back as an empty path, not as the real one.
    return found == system_folders.end() ? fs::path() : found->second;
}

bool FakePlatform::is_private_folder(const fs::path& folder) const
{
    return platform::real_platform().is_private_folder(folder);
}

}  // namespace sovex::test

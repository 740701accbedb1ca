// A browser found running keeps all its data: its targets are left out of a
// scan and a clean, said once in the log and named in the report.
#include "engine_fixture.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <utility>

namespace fs = std::filesystem;
using namespace sovex;
using namespace sovex::test;
using platform::Browser;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

constexpr const char* CHROME_HISTORY = "local/Google/Chrome/User Data/Default/History";
constexpr const char* CHROME_CACHE = "local/Google/Chrome/User Data/Profile 1/Cache/data_0";
constexpr const char* FIREFOX_COOKIES = "roaming/Mozilla/Firefox/Profiles/ab.default/cookies.sqlite";
constexpr const char* ALL_FILES[] = {CHROME_HISTORY, CHROME_CACHE, FIREFOX_COOKIES};

struct RunningCase {
    const char* name;
    std::vector<Browser> running;
    std::vector<std::string> left_out;  // in catalogue order, whatever the platform's
    std::vector<const char*> kept;      // the files a clean leaves
    friend void PrintTo(const RunningCase& row, std::ostream* out) { *out << row.name; }
};

const RunningCase RUNNING_CASES[] = {
    {"NoneRunning", {}, {}, {}},
    {"ChromeWithTwoProfiles", {Browser::chrome}, {"Chrome"}, {CHROME_HISTORY, CHROME_CACHE}},
    {"FirefoxAndChrome", {Browser::firefox, Browser::chrome}, {"Chrome", "Firefox"}, {CHROME_HISTORY, CHROME_CACHE, FIREFOX_COOKIES}},
    // Running, but with nothing of it on this account: nothing to say.
    {"EdgeWithoutData", {Browser::edge}, {}, {}},
};

class RunningBrowserTest : public EngineTest, public ::testing::WithParamInterface<RunningCase> {
protected:
    std::vector<std::string> browser_lines() const
    {
        std::vector<std::string> lines;
        std::copy_if(logged.begin(), logged.end(), std::back_inserter(lines),
                     [](const std::string& line) { return line.starts_with("log_browser_open"); });
        return lines;
    }
    std::vector<std::string> expected_lines() const
    {
        std::vector<std::string> lines;
        for (const std::string& name : GetParam().left_out)
            lines.push_back("log_browser_open browser=" + name);
        return lines;
    }
};

TEST_P(RunningBrowserTest, ItsTargetsAreLeftOutOfScanAndClean)
{
    const RunningCase& row = GetParam();
    for (const char* path : ALL_FILES)
        file(path);
    fake.running = row.running;

    const ScanReport scan = engine.scan({Section::browser_data}, options);
    EXPECT_EQ(scan.browsers_left_out, row.left_out);
    EXPECT_EQ(scan.total_files, std::size(ALL_FILES) - row.kept.size());
    for (const ScanBreakdownEntry& entry : scan.breakdown) {
        for (const std::string& name : row.left_out)
            EXPECT_FALSE(entry.label.starts_with(name + " ")) << entry.label;
    }
    EXPECT_EQ(browser_lines(), expected_lines());

    logged.clear();
    const CleanReport clean = engine.clean({Section::browser_data}, options);
    EXPECT_EQ(clean.browsers_left_out, row.left_out);
    EXPECT_EQ(clean.removed_files, std::size(ALL_FILES) - row.kept.size());
    EXPECT_EQ(clean.skipped_files, 0u);
    for (const char* path : ALL_FILES) {
        const bool kept = std::find(row.kept.begin(), row.kept.end(), path) != row.kept.end();
        EXPECT_EQ(fs::exists(sandbox.path(path)), kept) << path;
    }
    EXPECT_EQ(browser_lines(), expected_lines());
}

INSTANTIATE_TEST_SUITE_P(Cases, RunningBrowserTest, ::testing::ValuesIn(RUNNING_CASES),
                         [](const auto& row) { return std::string(row.param.name); });

std::vector<std::pair<Browser, std::string>> asked(const FakePlatform& fake)
{
    std::vector<std::pair<Browser, std::string>> result;
    for (const platform::BrowserProfile& profile : fake.asked_profiles())
        result.emplace_back(profile.browser, text(profile.folder));
    return result;
}

using BrowserLockTest = EngineTest;

// Where the POSIX platform reads each browser's lock: a Chromium-family
// browser's user data folder once for all its profiles, each Firefox profile.
TEST_F(BrowserLockTest, TheFoldersAskedAboutAreWhereEachBrowserKeepsItsLock)
{
    file(CHROME_HISTORY);
    file(CHROME_CACHE);
    file(FIREFOX_COOKIES);
    fs::create_directories(roaming("Mozilla/Firefox/Profiles/cd.other"));
    fs::create_directories(roaming("Opera Software/Opera Stable"));

    engine.scan({Section::browser_data}, options);
    EXPECT_THAT(asked(fake), UnorderedElementsAre(std::pair(Browser::chrome, text(local("Google/Chrome/User Data"))),
                                                  std::pair(Browser::opera, text(roaming("Opera Software/Opera Stable"))),
                                                  std::pair(Browser::firefox, text(roaming("Mozilla/Firefox/Profiles/ab.default"))),
                                                  std::pair(Browser::firefox, text(roaming("Mozilla/Firefox/Profiles/cd.other")))));
}

TEST_F(BrowserLockTest, ARunWithoutBrowserDataAsksNothingAndLeavesNothingOut)
{
    file(CHROME_HISTORY);
    file("tmp/a.tmp");
    fake.running = {Browser::chrome};
    const CleanReport clean = engine.clean({Section::windows_core}, options);
    EXPECT_EQ(clean.removed_files, 1u);
    EXPECT_THAT(clean.browsers_left_out, IsEmpty());
    EXPECT_THAT(asked(fake), IsEmpty());
    EXPECT_TRUE(fs::exists(sandbox.path(CHROME_HISTORY)));
}

// The target list is the whole catalogue; only a run leaves a browser out.
TEST_F(BrowserLockTest, TheTargetListStillShowsARunningBrowsersTargets)
{
    file(CHROME_HISTORY);
    fake.running = {Browser::chrome};
    EXPECT_EQ(engine.get_cleanup_targets_for_sections({Section::browser_data}).size(), 15u);
    EXPECT_THAT(logged, IsEmpty());
}

}  // namespace

// A cookie keep list in a run: the cookie database stays, only the other
// sites' rows go; without a list it goes whole as before; a running browser
// or a database another program holds is left whole. A reviewed plan takes
// only the sites left ticked.
#include "cookie_databases.hpp"
#include "engine_fixture.hpp"

#include "engine/planned_list.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

namespace sovex::test {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

constexpr const char* CHROME_COOKIES = "Google/Chrome/User Data/Default/Cookies";
constexpr const char* CHROME_NETWORK_COOKIES = "Google/Chrome/User Data/Default/Network/Cookies";

const std::vector<std::string> HOSTS {".example.com", "shop.example.com", "notexample.com", ".tracker.net",
                                      "ads.tracker.net"};

class CookieKeepTest : public EngineTest {
protected:
    void SetUp() override
    {
        make_chromium_cookies(local(CHROME_COOKIES), HOSTS);
        make_chromium_cookies(local(CHROME_NETWORK_COOKIES), {".example.com", "news.site.org"});
        options.filters.cookie_keep = {"example.com"};
    }
};

TEST_F(CookieKeepTest, TheScanCountsWhatWouldGoAndTheCleanTakesOnlyThat)
{
    const ScanReport scan = engine.scan({Section::browser_data}, options);
    EXPECT_EQ(scan.cookies_to_remove, 4u);  // notexample.com, two tracker.net, news.site.org
    EXPECT_EQ(scan.cookie_sites_to_remove, 4u);
    EXPECT_EQ(hosts_in(local(CHROME_COOKIES)).size(), HOSTS.size());  // a scan changes nothing

    const CleanReport clean = engine.clean({Section::browser_data}, options);
    EXPECT_TRUE(fs::exists(local(CHROME_COOKIES)));
    EXPECT_THAT(hosts_in(local(CHROME_COOKIES)), UnorderedElementsAre(".example.com", "shop.example.com"));
    EXPECT_THAT(hosts_in(local(CHROME_NETWORK_COOKIES)), UnorderedElementsAre(".example.com"));
    EXPECT_EQ(clean.removed_cookies, 4u);
    EXPECT_EQ(clean.removed_cookie_sites, 4u);
    EXPECT_EQ(clean.kept_cookies, 3u);
    EXPECT_EQ(clean.skipped_files, 0u);
    EXPECT_THAT(logged_keys(), Contains("log_cookies_pruned"));
}

TEST_F(CookieKeepTest, WithoutAListTheDatabaseGoesWhole)
{
    options.filters.cookie_keep.clear();
    const CleanReport clean = engine.clean({Section::browser_data}, options);
    EXPECT_FALSE(fs::exists(local(CHROME_COOKIES)));
    EXPECT_FALSE(fs::exists(local(CHROME_NETWORK_COOKIES)));
    EXPECT_EQ(clean.removed_cookies, 0u);
}

TEST_F(CookieKeepTest, ARunningBrowserKeepsEveryCookie)
{
    fake.running = {platform::Browser::chrome};
    const CleanReport clean = engine.clean({Section::browser_data}, options);
    EXPECT_EQ(hosts_in(local(CHROME_COOKIES)).size(), HOSTS.size());
    EXPECT_EQ(clean.removed_cookies, 0u);
    EXPECT_THAT(clean.browsers_left_out, Contains("Chrome"));
}

// Held by another program: left whole, counted as a file in use, and said.
TEST_F(CookieKeepTest, ALockedDatabaseIsLeftWholeAndCountedInUse)
{
    sqlite3* holder = nullptr;
    ASSERT_EQ(::sqlite3_open(platform::path_to_utf8(local(CHROME_COOKIES)).c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(::sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const CleanReport clean = engine.clean({Section::browser_data}, options);
    ::sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    ::sqlite3_close(holder);
    EXPECT_EQ(hosts_in(local(CHROME_COOKIES)).size(), HOSTS.size());
    EXPECT_EQ(clean.skipped_files, 1u);
    EXPECT_EQ(clean.in_use_files, 1u);
    EXPECT_THAT(logged, Contains(HasSubstr("log_cookies_left")));
    // The other database is pruned all the same.
    EXPECT_THAT(hosts_in(local(CHROME_NETWORK_COOKIES)), UnorderedElementsAre(".example.com"));
}

// The scan lists the sites that would go per database; a plan takes only the
// ticked ones, and a site that appeared after the scan was never shown: it stays.
TEST_F(CookieKeepTest, APlanTakesOnlyTheTickedSites)
{
    const ScanReport scan = engine.scan({Section::browser_data}, options);
    const ScanFiles& files = *scan.files;
    std::vector<std::string> listed;
    for (const ScanFiles::Target& target : files.targets()) {
        EXPECT_EQ(target.first_file, target.end_file) << target.label;  // no cookie database is a file to delete
        for (std::size_t site = target.first_site; site < target.end_site; ++site)
            listed.push_back(target.label + ": " + files.cookie_sites()[site].host);
    }
    EXPECT_THAT(listed, UnorderedElementsAre("Chrome Cookies: notexample.com", "Chrome Cookies: tracker.net",
                                             "Chrome Cookies: ads.tracker.net",
                                             "Chrome Network/Cookies: news.site.org"));

    make_chromium_cookies(local(CHROME_NETWORK_COOKIES), {".example.com", "news.site.org", "late.example.org"});
    CleanPlan plan {scan.files, std::vector<bool>(files.size(), true), {}, std::vector<bool>(files.cookie_sites().size(), true)};
    for (std::size_t site = 0; site < files.cookie_sites().size(); ++site)
        plan.chosen_sites[site] = files.cookie_sites()[site].host != "notexample.com";
    EXPECT_EQ(plan_size(plan).cookie_sites, 3u);

    const CleanReport clean = engine.clean_plan(plan, options);
    EXPECT_THAT(hosts_in(local(CHROME_COOKIES)), UnorderedElementsAre(".example.com", "shop.example.com", "notexample.com"));
    EXPECT_THAT(hosts_in(local(CHROME_NETWORK_COOKIES)), UnorderedElementsAre(".example.com", "late.example.org"));
    EXPECT_EQ(clean.removed_cookies, 3u);
    EXPECT_EQ(clean.removed_cookie_sites, 3u);
    EXPECT_EQ(clean.kept_cookie_sites, 5u);  // counted per database: 3 in one, example.com and late.example.org in the other
    EXPECT_TRUE(clean.ran.contains(Section::browser_data));
}

TEST_F(CookieKeepTest, APlanWithNoSiteTickedLeavesTheDatabasesAlone)
{
    const ScanReport scan = engine.scan({Section::browser_data}, options);
    const std::size_t sites = scan.files->cookie_sites().size();
    const CleanPlan plan {scan.files, {}, {}, std::vector<bool>(sites, false)};
    const CleanReport clean = engine.clean_plan(plan, options);
    EXPECT_EQ(hosts_in(local(CHROME_COOKIES)).size(), HOSTS.size());
    EXPECT_EQ(clean.removed_cookies + clean.kept_cookies, 0u);
    EXPECT_THAT(logged_keys(), Not(Contains("log_cookies_pruned")));

    const CleanPlan short_of_sites {scan.files, {}, {}, std::vector<bool>(sites - 1, true)};
    EXPECT_THROW(engine.clean_plan(short_of_sites, options), std::invalid_argument);
    EXPECT_EQ(hosts_in(local(CHROME_COOKIES)).size(), HOSTS.size());
}

// Reviewed before the keep list was made, the database was listed as a file;
// cleaned after, the list spares its sites all the same.
TEST_F(CookieKeepTest, AListMadeAfterTheScanStillKeepsItsSites)
{
    options.filters.cookie_keep.clear();
    const ScanReport scan = engine.scan({Section::browser_data}, options);
    ASSERT_TRUE(scan.files->cookie_sites().empty());
    const CleanPlan plan {scan.files, std::vector<bool>(scan.files->size(), true), {}, {}};
    options.filters.cookie_keep = {"example.com"};
    const CleanReport clean = engine.clean_plan(plan, options);
    EXPECT_THAT(hosts_in(local(CHROME_COOKIES)), UnorderedElementsAre(".example.com", "shop.example.com"));
    EXPECT_THAT(hosts_in(local(CHROME_NETWORK_COOKIES)), UnorderedElementsAre(".example.com"));
    EXPECT_EQ(clean.removed_cookies, 4u);
}

// A plan file naming the database (written before the list was made): the
// list spares its sites all the same.
TEST_F(CookieKeepTest, APlanFileNamingTheDatabaseStillKeepsTheListsSites)
{
    PlannedList list;
    const fs::path database = local(CHROME_COOKIES);
    list.add(database, platform::EntryStamp {fs::file_size(database), 1, {}});
    list.finish();
    const CleanReport clean = engine.clean_planned(list, {Section::browser_data}, options);
    EXPECT_THAT(hosts_in(database), UnorderedElementsAre(".example.com", "shop.example.com"));
    EXPECT_EQ(clean.removed_cookies, 3u);
    EXPECT_EQ(clean.removed_files, 0u);
    // The other database was not in the plan: untouched.
    EXPECT_EQ(hosts_in(local(CHROME_NETWORK_COOKIES)).size(), 2u);
}

// The question says which sites go and that kept ones stay signed in.
TEST_F(CookieKeepTest, ThePlanQuestionCountsTheSitesAndNamesTheKeptOnes)
{
    const ScanReport scan = engine.scan({Section::browser_data}, options);
    const CleanPlan plan {scan.files, {}, {}, std::vector<bool>(scan.files->cookie_sites().size(), true)};
    const std::string question = plan_question(plan, platform::CatalogueKind::windows, fake_text);
    EXPECT_THAT(question, HasSubstr("review_question_cookies sites=4 cookies=4"));
    EXPECT_THAT(question, HasSubstr("confirm_browser_sign_in_kept"));
    EXPECT_THAT(question, Not(HasSubstr("review_question count=")));  // no file is chosen

    const CleanChoice choice = engine.clean_choice({Section::browser_data}, options.filters);
    EXPECT_TRUE(choice.cookies_kept);
}

}  // namespace
}  // namespace sovex::test

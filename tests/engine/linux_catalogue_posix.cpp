// The Linux catalogue on a fake home (XDG layout, a Snap and a Flatpak
// browser) and its shared temporary folders, all inside the sandbox: what is
// listed, and which files of a folder every account shares may go.
#include "engine_fixture.hpp"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

namespace fs = std::filesystem;
using namespace sovex;
using namespace sovex::test;
using platform::SystemFolder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr std::time_t TWO_DAYS = 2 * 24 * 60 * 60;

// A status change cannot be set back, so the runs' clock goes two days ahead
// instead: what a test makes now is old to them, unless it is freshened.
std::chrono::system_clock::time_point two_days_ahead()
{
    return std::chrono::system_clock::now() + std::chrono::seconds(TWO_DAYS);
}

// Sets the entry's own content change (a link's, not its file's) `shift` seconds from now.
void set_content_change(const fs::path& path, std::time_t shift)
{
    const timespec when {std::time(nullptr) + shift, 0};
    const timespec times[2] {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Recent to a run whose clock is two days ahead.
void freshen(const fs::path& path)
{
    set_content_change(path, TWO_DAYS);
}

class LinuxCatalogueTest : public EngineTest {
protected:
    LinuxCatalogueTest()
    {
        fake.system_folders = {{SystemFolder::shared_temp, sandbox.path("sys/tmp")},
                               {SystemFolder::shared_var_temp, sandbox.path("sys/var-tmp")},
                               {SystemFolder::crash_reports, sandbox.path("sys/crash")},
                               {SystemFolder::package_cache, sandbox.path("sys/apt/archives")}};
        // The others exist only where a test writes into them.
        fs::create_directories(sandbox.path("sys/tmp"));
        fs::create_directories(sandbox.path("sys/var-tmp"));
        // The user's own temporary folder, as a login would make it.
        fs::permissions(sandbox.path("tmp"), fs::perms::owner_all);
    }

    // Made after the fake platform says which catalogue it wants.
    bool linux_chosen = (fake.catalogue = platform::CatalogueKind::linux_desktop, true);
    CleanerEngine linux_engine {[this](const std::string& line) { logged.push_back(line); }, fake_text, fake};
    bool clock_ahead = (options.clock = two_days_ahead, true);

    std::vector<std::string> found_by(const CleanupTarget& target)
    {
        std::vector<std::string> found;
        linux_engine.iter_target_files(target, [&](const TargetFile& file) { found.push_back(text(file.path())); }, options);
        std::sort(found.begin(), found.end());
        return found;
    }
    CleanupTarget shared_temp() const
    {
        return {"target_shared_temp", sandbox.path("sys/tmp"), TargetMode::shared_temp};
    }
};

TEST_F(LinuxCatalogueTest, TheSystemSectionHasItsOwnLabelAndTheOtherSixKeepTheirs)
{
    EXPECT_EQ(linux_engine.section_labels.front(),
              (std::pair<Section, std::string>(Section::windows_core, "Pulizia sistema")));
    ASSERT_EQ(linux_engine.section_labels.size(), engine.section_labels.size());
    EXPECT_TRUE(std::equal(linux_engine.section_labels.begin() + 1, linux_engine.section_labels.end(),
                           engine.section_labels.begin() + 1));
}

TEST_F(LinuxCatalogueTest, AFakeHomeListsOnlyThePlacesThatAreThere)
{
    file("cache/thumbnails/normal/a.png");
    file("home/.xsession-errors");
    file("data/xorg/Xorg.0.log");
    file("data/recently-used.xbel");
    file("sys/crash/_usr_bin_app.0.crash");
    file("config/google-chrome/Default/History");
    file("config/google-chrome/Crashpad/settings.dat");  // not a profile
    file("cache/google-chrome/Default/Cache/data_0");
    file("home/snap/chromium/common/chromium/Profile 1/Cookies");
    file("home/.var/app/org.mozilla.firefox/.mozilla/firefox/ab12.default/cookies.sqlite");
    file("home/.var/app/org.mozilla.firefox/.mozilla/firefox/Crash Reports/events.ini");  // not a profile
    file("home/.var/app/org.mozilla.firefox/cache/mozilla/firefox/ab12.default/cache2/entries/x");

    const auto targets = linux_engine.get_cleanup_targets_for_sections(
        {Section::windows_core, Section::browser_data, Section::third_party, Section::privacy, Section::recycle_bin});
    const std::vector<CleanupTarget> expected {
        {"target_user_temp", sandbox.path("tmp"), TargetMode::all},
        {"target_thumbnail_cache", sandbox.path("cache/thumbnails"), TargetMode::all},
        {"target_session_logs", sandbox.path("home/.xsession-errors"), TargetMode::single},
        {"target_session_logs", sandbox.path("data/xorg"), TargetMode::logs},
        {"File recenti", sandbox.path("data/recently-used.xbel"), TargetMode::single},
        {"target_crash_reports", sandbox.path("sys/crash"), TargetMode::owned},
        {"Chrome History", sandbox.path("config/google-chrome/Default/History"), TargetMode::single, Section::browser_data},
        {"Chrome disk cache", sandbox.path("cache/google-chrome/Default"), TargetMode::all, Section::browser_data},
        {"Chromium Cookies", sandbox.path("home/snap/chromium/common/chromium/Profile 1/Cookies"), TargetMode::single, Section::browser_data, true},
        {"Firefox cookies.sqlite",
         sandbox.path("home/.var/app/org.mozilla.firefox/.mozilla/firefox/ab12.default/cookies.sqlite"),
         TargetMode::single, Section::browser_data, true},
        {"Firefox disk cache", sandbox.path("home/.var/app/org.mozilla.firefox/cache/mozilla/firefox/ab12.default"),
         TargetMode::all, Section::browser_data},
    };
    EXPECT_EQ(targets, expected);
    EXPECT_THAT(logged, IsEmpty());
}

TEST_F(LinuxCatalogueTest, UnsetBaseFoldersFallBackToTheHomeAndARelativeOneIsSaid)
{
    sandbox.set_env("XDG_CACHE_HOME", std::nullopt);
    sandbox.set_env("XDG_DATA_HOME", "relative/data");
    file("home/.cache/thumbnails/normal/a.png");
    file("home/.local/share/recently-used.xbel");
    const auto targets = linux_engine.get_cleanup_targets_for_sections({Section::windows_core});
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[1].path, sandbox.path("home/.cache/thumbnails"));
    EXPECT_EQ(targets[2].path, sandbox.path("home/.local/share/recently-used.xbel"));
    EXPECT_THAT(logged, ElementsAre("log_target_refused path=relative/data reason=reason_relative"));
}

struct TempCase {
    const char* name;
    const char* tmpdir;  // nullptr: unset
    bool shared;         // the shared folders stand in for it
    bool refused;        // with a log line
};

class TempFolderTest : public LinuxCatalogueTest, public ::testing::WithParamInterface<TempCase> {};

TEST_P(TempFolderTest, TheUsersOwnTempElseOnlyTheSharedOnes)
{
    fs::create_directories(sandbox.path("open"));
    fs::permissions(sandbox.path("open"), fs::perms::all);
    const TempCase& c = GetParam();
    sandbox.set_env("TMPDIR", c.tmpdir ? std::optional<std::string>(text(sandbox.path(c.tmpdir))) : std::nullopt);
    const auto targets = linux_engine.get_cleanup_targets_for_sections({Section::windows_core});
    if (c.shared) {
        const CleanupTarget var_temp {"target_shared_temp", sandbox.path("sys/var-tmp"), TargetMode::shared_temp};
        EXPECT_EQ(targets, (std::vector<CleanupTarget> {shared_temp(), var_temp}));
    } else {
        EXPECT_EQ(targets, (std::vector<CleanupTarget> {{"target_user_temp", sandbox.path("tmp"), TargetMode::all}}));
    }
    EXPECT_EQ(logged.size(), c.refused ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, TempFolderTest,
                         ::testing::Values(TempCase {"OwnPrivate", "tmp", false, false},
                                           TempCase {"Unset", nullptr, true, false},
                                           TempCase {"WritableByOthers", "open", true, true},
                                           TempCase {"Missing", "absent", true, true}),
                         [](const auto& row) { return std::string(row.param.name); });

// Every kind of entry a shared temporary folder holds, and whether it may go.
TEST_F(LinuxCatalogueTest, ASharedTempGivesOnlyTheUsersOwnOldRegularFiles)
{
    std::vector<fs::path> going;
    std::vector<fs::path> staying;
    const auto make = [&](const char* relative, bool old, bool goes) {
        const fs::path path = file(std::string("sys/tmp/") + relative);
        if (!old)
            freshen(path);
        (goes ? going : staying).push_back(path);
    };
    make("old.txt", true, true);
    make("deep/er/old.txt", true, true);
    make("fresh.txt", false, false);
    make("systemd-private-1a2b-colord.service-x/tmp/old", true, false);
    make(".X11-unix/X0", true, false);
    make(".ICE-unix/42", true, false);
    make("snap-private-tmp/old", true, false);
    make(".mount_AppXYZ/usr/old", true, false);
    make("deep/systemd-private-not-at-top/old", true, true);  // only the top level holds services' folders
    // A folder any account may write to: a file checked there could be swapped before it goes.
    make("open-to-all/old.txt", true, false);
    fs::permissions(sandbox.path("sys/tmp/open-to-all"), fs::perms::all);
    make("sticky/old.txt", true, true);
    fs::permissions(sandbox.path("sys/tmp/sticky"), fs::perms::all | fs::perms::sticky_bit);
    const fs::path link = sandbox.path("sys/tmp/link");
    // An old link of the user's to a fresh file: the link goes, its file stays.
    ASSERT_EQ(::symlink(staying.front().c_str(), link.c_str()), 0);
    going.push_back(link);
    const fs::path fifo = sandbox.path("sys/tmp/fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    staying.push_back(fifo);
    const fs::path socket_path = sandbox.path("sys/tmp/sock");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socket_path.native().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socket_path.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    staying.push_back(socket_path);
    if (::geteuid() == 0) {
        // Another account's file, old enough: stays all the same.
        const fs::path foreign = file("sys/tmp/nobody.txt");
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
        staying.push_back(foreign);
    }

    std::vector<std::string> expected;
    for (const fs::path& path : going)
        expected.push_back(text(path));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found_by(shared_temp()), expected);

    fake.system_folders.erase(SystemFolder::shared_var_temp);
    sandbox.set_env("TMPDIR", std::nullopt);
    const CleanReport report = linux_engine.clean({Section::windows_core}, options);
    EXPECT_EQ(report.removed_files, going.size());
    for (const fs::path& path : going)
        EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << path;
    for (const fs::path& path : staying)
        EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << path;
    ::close(sock);
}

// A file restored with an old content change (cp -p, tar) was still written
// just now: its status change says so, and it stays.
TEST_F(LinuxCatalogueTest, ASharedTempFileOldOnlyByItsContentChangeStays)
{
    options.clock = [] { return std::chrono::system_clock::now(); };
    const fs::path restored = file("sys/tmp/restored.txt");
    set_content_change(restored, -TWO_DAYS);
    EXPECT_THAT(found_by(shared_temp()), IsEmpty());
    sandbox.set_env("TMPDIR", std::nullopt);
    fake.system_folders.erase(SystemFolder::shared_var_temp);
    EXPECT_EQ(linux_engine.clean({Section::windows_core}, options).removed_files, 0u);
    EXPECT_TRUE(fs::exists(restored));
}

// The day a shared temporary file must be left is counted from the later of
// its content and status change, by the run's clock and not the machine's:
// the file's content is two days old, its status change is now. A walk, a
// scan, a clean and a reviewed plan's removal all decide alike.
struct SharedAge {
    const char* name;
    std::time_t clock_ahead;  // the run's clock, ahead of the machine's
    bool taken;
    friend void PrintTo(const SharedAge& row, std::ostream* out) { *out << row.name; }
};

const SharedAge SHARED_AGES[] = {
    {"MachineClock", 0, false},
    // Old by its content change alone (two days), recent by its status change.
    {"ClockLessThanADayAhead", 23 * 60 * 60, false},
    {"ClockTwoDaysAhead", TWO_DAYS, true},
};

class SharedAgeTest : public LinuxCatalogueTest, public ::testing::WithParamInterface<SharedAge> {
protected:
    RunOptions row_options() const
    {
        const std::time_t ahead = GetParam().clock_ahead;
        return {{}, [ahead] { return std::chrono::system_clock::now() + std::chrono::seconds(ahead); }};
    }
};

TEST_P(SharedAgeTest, EveryRunCountsTheDayFromTheLaterChangeByItsOwnClock)
{
    const bool taken = GetParam().taken;
    const fs::path restored = file("sys/tmp/restored.txt");
    set_content_change(restored, -TWO_DAYS);
    sandbox.set_env("TMPDIR", std::nullopt);
    fake.system_folders.erase(SystemFolder::shared_var_temp);
    const RunOptions options_of_row = row_options();

    std::vector<std::string> walked;
    linux_engine.iter_target_files(
        shared_temp(), [&](const TargetFile& found) { walked.push_back(text(found.path())); }, options_of_row);
    EXPECT_EQ(walked.size(), taken ? 1u : 0u);
    EXPECT_EQ(linux_engine.scan({Section::windows_core}, options_of_row).total_files, taken ? 1u : 0u);

    // Listed by a run whose clock is two days ahead; removed by the row's run.
    const ScanReport listed = linux_engine.scan({Section::windows_core}, options);
    ASSERT_EQ(listed.total_files, 1u);
    const CleanPlan plan {listed.files, std::vector<bool>(listed.files->size(), true), {}, {}};
    const CleanReport planned = linux_engine.clean_plan(plan, options_of_row);
    EXPECT_EQ(planned.removed_files, taken ? 1u : 0u);
    EXPECT_EQ(planned.kept_recent_files, taken ? 0u : 1u);
    EXPECT_EQ(fs::exists(restored), !taken);
    if (!taken) {
        EXPECT_EQ(linux_engine.clean({Section::windows_core}, options_of_row).removed_files, 0u);
    }
    EXPECT_EQ(fs::exists(restored), !taken);
}

INSTANTIATE_TEST_SUITE_P(Clocks, SharedAgeTest, ::testing::ValuesIn(SHARED_AGES),
                         [](const auto& row) { return std::string(row.param.name); });

// Listed as the user's own old files, then written to or handed to another
// account before their turn: the removal asks again, on the entry it deletes.
TEST_F(LinuxCatalogueTest, ASharedTempFileChangedBeforeItsTurnStays)
{
    const bool root = ::geteuid() == 0;
    std::vector<fs::path> files;
    for (int i = 0; i < 6; ++i)
        files.push_back(file("sys/tmp/f" + std::to_string(i) + ".tmp"));
    sandbox.set_env("TMPDIR", std::nullopt);
    fake.system_folders.erase(SystemFolder::shared_var_temp);
    std::vector<fs::path> changed;
    const CleanReport report = linux_engine.clean(
        {Section::windows_core}, options, [&](std::uint64_t current, std::uint64_t, const std::string&, const std::string&) {
            if (current != 1)
                return;
            // After the first removal: half the rest rewritten, half given away (as root).
            bool give = false;
            for (const fs::path& path : files) {
                if (!fs::exists(path))
                    continue;
                if (give && root)
                    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
                else
                    freshen(path);
                changed.push_back(path);
                give = !give;
            }
        });
    ASSERT_EQ(changed.size(), 5u);
    for (const fs::path& path : changed)
        EXPECT_TRUE(fs::exists(path)) << path;
    EXPECT_EQ(report.removed_files, 1u);
    EXPECT_EQ(report.skipped_files, 5u);
    EXPECT_EQ(report.kept_recent_files + report.changed_files, 5u);
    EXPECT_EQ(report.changed_files, root ? 2u : 0u);
    EXPECT_EQ(report.files_handled, 6u);
}

// Whoever runs the test: files count as another account's when the platform
// names a different user, so nothing of theirs is produced.
TEST_F(LinuxCatalogueTest, AnotherAccountsFilesInASharedTempOrCrashFolderStay)
{
    file("sys/tmp/old.txt");
    file("sys/crash/app.crash");
    EXPECT_EQ(found_by(shared_temp()).size(), 1u);
    EXPECT_EQ(found_by({"target_crash_reports", sandbox.path("sys/crash"), TargetMode::owned}).size(), 1u);
    fake.uid += 1;
    EXPECT_THAT(found_by(shared_temp()), IsEmpty());
    EXPECT_THAT(found_by({"target_crash_reports", sandbox.path("sys/crash"), TargetMode::owned}), IsEmpty());
}

// The same as an ordinary account: a child that has become "nobody" cleans a
// shared folder holding its own old file and root's; only its own goes.
TEST_F(LinuxCatalogueTest, AnOrdinaryAccountCleansOnlyItsOwnFilesOfASharedTemp)
{
    constexpr uid_t NOBODY = 65534;
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to hand files to another account and become it";
    const fs::path own = file("sys/tmp/nobody.txt");
    const fs::path roots = file("sys/tmp/root.txt");
    ASSERT_EQ(::chown(own.c_str(), NOBODY, NOBODY), 0);
    fs::permissions(sandbox.path("sys/tmp"), fs::perms::all | fs::perms::sticky_bit);
    // Every folder above must let the child through.
    for (fs::path folder = sandbox.path("sys/tmp"); folder != folder.root_path(); folder = folder.parent_path()) {
        struct stat info {};
        if (::stat(folder.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0)
            GTEST_SKIP() << folder << " cannot be entered by another account";
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setresgid(NOBODY, NOBODY, NOBODY) != 0 || ::setresuid(NOBODY, NOBODY, NOBODY) != 0)
            ::_exit(2);
        FakePlatform as_nobody;
        as_nobody.catalogue = platform::CatalogueKind::linux_desktop;
        as_nobody.system_folders = {{SystemFolder::shared_temp, sandbox.path("sys/tmp")}};
        CleanerEngine nobody_engine {{}, fake_text, as_nobody};
        options.clock = two_days_ahead;
        ::unsetenv("TMPDIR");
        const CleanReport report = nobody_engine.clean({Section::windows_core}, options);
        ::_exit(report.removed_files == 1 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(fs::exists(own));
    EXPECT_TRUE(fs::exists(roots));
}

TEST_F(LinuxCatalogueTest, ThePackageCacheOnlyForTheAdministratorAndOnlyPackages)
{
    const fs::path kept = file("sys/apt/archives/lock");
    const fs::path package = file("sys/apt/archives/tool_1.0_amd64.deb");
    const fs::path partial = file("sys/apt/archives/partial/tool_2.0_amd64.deb.FAILED");
    const auto package_targets = [&] {
        std::vector<CleanupTarget> found;
        for (const CleanupTarget& target : linux_engine.get_cleanup_targets_for_sections({Section::windows_core})) {
            if (target.label == "target_package_cache")
                found.push_back(target);
        }
        return found;
    };
    EXPECT_THAT(package_targets(), IsEmpty());
    fake.admin = true;
    ASSERT_EQ(package_targets().size(), 2u);
    std::vector<std::string> found;
    for (const CleanupTarget& target : package_targets()) {
        for (std::string& path : found_by(target))
            found.push_back(std::move(path));
    }
    EXPECT_THAT(found, ElementsAre(text(package), text(partial)));
    EXPECT_TRUE(fs::exists(kept));
}

// The scan counts exactly the files `find` would list below the fake home,
// which holds nothing the catalogue leaves alone.
TEST_F(LinuxCatalogueTest, AScanOfTheFakeHomeCountsWhatFindLists)
{
    for (const char* relative :
         {"tmp/a.tmp", "tmp/sub/b.tmp", "cache/thumbnails/normal/a.png", "cache/thumbnails/fail/b.png",
          "home/.xsession-errors", "home/.xsession-errors.old", "data/xorg/Xorg.0.log", "data/recently-used.xbel",
          "config/chromium/Default/History", "config/chromium/Default/Cache/c1", "cache/chromium/Default/Cache/c2",
          "config/google-chrome/Profile 2/Cookies", "cache/google-chrome/Profile 2/Code Cache/js/c3",
          "home/.var/app/org.mozilla.firefox/.mozilla/firefox/f1.default-release/formhistory.sqlite",
          "home/.var/app/org.mozilla.firefox/cache/mozilla/firefox/f1.default-release/cache2/c5",
          "home/snap/firefox/common/.mozilla/firefox/x1.default/places.sqlite",
          "home/snap/firefox/common/.cache/mozilla/firefox/x1.default/cache2/c4"})
        file(relative, std::string(std::strlen(relative), 'x'));
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
    for (const char* top : {"tmp", "cache", "config", "data", "home"}) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sandbox.path(top))) {
            if (entry.is_regular_file()) {
                ++files;
                bytes += entry.file_size();
            }
        }
    }
    const ScanReport report = linux_engine.scan(ALL_SECTIONS, options);
    EXPECT_EQ(report.total_files, files);
    EXPECT_EQ(report.total_size, bytes);
}

}  // namespace

namespace {

// Every install of a running browser is left out, the others kept; the locks
// asked about are the user data folders and each Firefox profile.
TEST_F(LinuxCatalogueTest, ARunningBrowserKeepsTheDataOfEachOfItsInstalls)
{
    const fs::path chrome = file("config/google-chrome/Default/History");
    const fs::path chrome_cache = file("cache/google-chrome/Default/Cache/data_0");
    const fs::path native_chromium = file("config/chromium/Default/Cookies");
    const fs::path snap_chromium = file("home/snap/chromium/common/chromium/Profile 1/Cookies");
    const fs::path firefox = file("home/.mozilla/firefox/ab12.default/cookies.sqlite");
    const fs::path firefox_cache = file("cache/mozilla/firefox/ab12.default/cache2/entries/x");
    fake.running = {platform::Browser::firefox, platform::Browser::chromium};

    const ScanReport scan = linux_engine.scan({Section::browser_data}, options);
    EXPECT_THAT(scan.browsers_left_out, ElementsAre("Chromium", "Firefox"));
    EXPECT_EQ(scan.total_files, 2u);
    EXPECT_THAT(logged_keys(), ElementsAre("log_browser_open", "log_browser_open", "log_scan_begun",
                                           "log_scan_target", "log_scan_target"));

    std::vector<std::pair<platform::Browser, fs::path>> asked;
    for (const platform::BrowserProfile& profile : fake.asked_profiles())
        asked.emplace_back(profile.browser, profile.folder);
    EXPECT_THAT(asked, ElementsAre(std::pair(platform::Browser::chrome, sandbox.path("config/google-chrome")),
                                   std::pair(platform::Browser::chromium, sandbox.path("config/chromium")),
                                   std::pair(platform::Browser::chromium, sandbox.path("home/snap/chromium/common/chromium")),
                                   std::pair(platform::Browser::firefox, sandbox.path("home/.mozilla/firefox/ab12.default"))));

    const CleanReport clean = linux_engine.clean({Section::browser_data}, options);
    EXPECT_THAT(clean.browsers_left_out, ElementsAre("Chromium", "Firefox"));
    EXPECT_EQ(clean.removed_files, 2u);
    EXPECT_FALSE(fs::exists(chrome));
    EXPECT_FALSE(fs::exists(chrome_cache));
    for (const fs::path& kept : {native_chromium, snap_chromium, firefox, firefox_cache})
        EXPECT_TRUE(fs::exists(kept)) << kept;
}

}  // namespace

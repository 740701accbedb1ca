/*
 * Checks the POSIX platform calls against the running system: the C library's own figures, the
 * user database, a trash folder, the shell and browser lock files. Tests that change the
 * environment or write files first build a Sandbox, whose folders then stand behind variables such
 * as HOME. The browser cases are table rows: each makes a lock in a profile folder and may hand
 * back a descriptor, which stays open while running_browsers is asked and is closed afterwards.
 * Live locks carry the test's own pid, dead ones that of a reaped child.
 */
#include "platform/auto_task.hpp"
#include "platform/platform.hpp"
#include "sandbox.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include <fcntl.h>
#include <pwd.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using sovex::platform::EnvRoot;
using sovex::platform::PlatformError;
using sovex::platform::real_platform;
using sovex::test::Sandbox;
using ::testing::ElementsAre;

TEST(PosixPlatform, AdministratorIsTheSuperUser)
{
    // The effective user id is what counts, so the expectation holds both for an ordinary user and
    // for a suite run as root.
    EXPECT_EQ(real_platform().is_admin(), ::geteuid() == 0);
}

// df's "Avail": what an ordinary user may still write, not the blocks kept for root.
TEST(PosixPlatform, FreeSpaceIsWhatTheUserMayStillWrite)
{
    struct statvfs info {};
    ASSERT_EQ(::statvfs("/", &info), 0);
    const auto disk = real_platform().get_disk_usage();
    // f_bavail counts blocks of f_frsize bytes. The cast comes before the product because a
    // narrower type could overflow: 2,000,000 blocks of 4096 bytes are 8,192,000,000, beyond 32
    // bits.
    const std::uint64_t available = std::uint64_t(info.f_bavail) * info.f_frsize;
    // The file system may change between the two calls: a megabyte of slack.
    EXPECT_LE(disk.free, available + (1u << 20));
    // The slack is added here rather than taken from available, which is unsigned and would wrap
    // on a disk with less than a megabyte left.
    EXPECT_GE(disk.free + (1u << 20), available);
}

TEST(PosixPlatform, AbsentVariablesGiveNoRootAndNoWindowsDefault)
{
    Sandbox sandbox;
    for (const char* name : {"LOCALAPPDATA", "APPDATA", "PROGRAMDATA", "WINDIR", "SystemDrive"})
        sandbox.set_env(name, std::nullopt);
    for (const EnvRoot root : {EnvRoot::local_app_data, EnvRoot::app_data, EnvRoot::program_data, EnvRoot::windir,
                               EnvRoot::system_drive})
        EXPECT_TRUE(real_platform().env_root(root).empty()) << sovex::platform::env_root_name(root);
    sandbox.set_env("TMPDIR", std::nullopt);
    EXPECT_EQ(real_platform().temp_dir(), fs::path("/tmp"));
    sandbox.set_env("HOME", std::nullopt);
    // The account's folder differs from machine to machine, so only its being absolute can be
    // checked.
    EXPECT_TRUE(real_platform().home_dir().is_absolute());  // from the user database
}

TEST(PosixPlatform, HomeDirsHoldTheAccountsHomeWhereverHomePoints)
{
    Sandbox sandbox;  // HOME now names a folder of the sandbox
    const passwd* account = ::getpwuid(::geteuid());
    ASSERT_TRUE(account && account->pw_dir && *account->pw_dir);
    // Copied into a path at once: getpwuid returns storage that a later user database call may
    // overwrite.
    const fs::path own = account->pw_dir;
    // If both were the same folder, the list below would hold one entry and fail for the wrong
    // reason.
    ASSERT_NE(own, sandbox.home());
    // ElementsAre checks the order too: the folder HOME names comes first, the account's own
    // second.
    EXPECT_THAT(real_platform().home_dirs(), ElementsAre(sandbox.home(), own));
    // Two sources naming one folder give one entry, not two.
    sandbox.set_env("HOME", own.string());
    EXPECT_THAT(real_platform().home_dirs(), ElementsAre(own));
    // An empty HOME counts as an unset one and must not put an empty path into the list.
    sandbox.set_env("HOME", "");
    EXPECT_THAT(real_platform().home_dirs(), ElementsAre(own));
    sandbox.set_env("HOME", std::nullopt);
    EXPECT_THAT(real_platform().home_dirs(), ElementsAre(own));
}

TEST(PosixPlatform, EmptyingTheTrashRemovesItsContentButNeverFollowsLinks)
{
    Sandbox sandbox;
    sandbox.write_file("outside/precious/keep.txt", "keep");
    sandbox.write_file("data/Trash/files/old.txt", "x");
    sandbox.write_file("data/Trash/files/folder/deep/nested.bin", "xyz");
    sandbox.write_file("data/Trash/info/old.txt.trashinfo", "[Trash Info]");
    sandbox.write_file("data/Trash/directorysizes", "3 0 folder");
    // One link lies at the top of the trash and the next one deep inside a folder, so both levels
    // of the removal are tried. Following either would reach keep.txt and delete it.
    fs::create_directory_symlink(sandbox.path("outside/precious"), sandbox.path("data/Trash/files/link"));
    fs::create_directory_symlink(sandbox.path("outside"), sandbox.path("data/Trash/files/folder/deep/up"));

    EXPECT_TRUE(real_platform().empty_recycle_bin());
    // The files and info folders themselves must survive: is_empty throws for a path that does not
    // exist.
    EXPECT_TRUE(fs::is_empty(sandbox.path("data/Trash/files")));
    EXPECT_TRUE(fs::is_empty(sandbox.path("data/Trash/info")));
    EXPECT_FALSE(fs::exists(sandbox.path("data/Trash/directorysizes")));
    EXPECT_EQ(sovex::test::read_file(sandbox.path("outside/precious/keep.txt")), "keep");
}

TEST(PosixPlatform, TrashFallsBackToTheHomeFolder)
{
    Sandbox sandbox;
    sandbox.set_env("XDG_DATA_HOME", std::nullopt);
    sandbox.write_file("home/.local/share/Trash/files/a", "a");
    // A decoy in the folder XDG_DATA_HOME named until now. It must stay, since with the variable
    // unset only the trash under HOME is meant.
    sandbox.write_file("data/Trash/files/untouched", "b");
    EXPECT_TRUE(real_platform().empty_recycle_bin());
    EXPECT_TRUE(fs::is_empty(sandbox.path("home/.local/share/Trash/files")));
    EXPECT_TRUE(fs::exists(sandbox.path("data/Trash/files/untouched")));

    // A missing Trash is an empty one.
    fs::remove_all(sandbox.path("home/.local"));
    EXPECT_TRUE(real_platform().empty_recycle_bin());
}

TEST(PosixPlatform, TrashThatIsALinkIsNotEntered)
{
    Sandbox sandbox;
    sandbox.write_file("outside/keep.txt", "keep");
    fs::create_directories(sandbox.path("data/Trash"));
    fs::create_directory_symlink(sandbox.path("outside"), sandbox.path("data/Trash/files"));
    // A trash that is refused gives false, unlike a missing one, which counts as emptied and gives
    // true.
    EXPECT_FALSE(real_platform().empty_recycle_bin());
    EXPECT_TRUE(fs::exists(sandbox.path("outside/keep.txt")));
}

TEST(PosixPlatform, CommandsThatCannotStartAreErrors)
{
    Sandbox sandbox;
    // This folder is never created, so no program can be found through PATH. The shell must still
    // start: 127 is the status a POSIX shell itself gives for a command it cannot find.
    sandbox.set_env("PATH", sandbox.path("empty-path").string());
    EXPECT_THROW(real_platform().open_url("https://example.invalid/"), PlatformError);
    // A command that the shell cannot find is the command's failure, not the shell's.
    EXPECT_EQ(real_platform().run_shell_wait("no-such-command-here"), 127);
}

namespace {

using sovex::platform::Browser;
using sovex::platform::BrowserProfile;

// The pid of a process that has ended and been reaped: what a crashed browser leaves in its lock.
pid_t ended_pid()
{
    // A static made by a lambda: the fork happens on the first call only, and later calls get the
    // same pid.
    static const pid_t pid = [] {
        const pid_t child = ::fork();
        // _exit skips the exit handlers and does not flush the stdio buffers copied from the
        // parent, so the child repeats none of the test's output.
        if (child == 0)
            ::_exit(0);
        // Until it is waited for, an ended child stays in the process table as a zombie and its
        // pid still looks alive.
        int status = 0;
        ::waitpid(child, &status, 0);
        return child;
    }();
    return pid;
}

std::string this_host()
{
    // The last byte is never offered to gethostname, so the name ends in a zero even if a long one
    // is cut.
    char name[256] {};
    ::gethostname(name, sizeof name - 1);
    return name;
}

// The lock is the link's text, not a file behind it, so the target need not exist. ASSERT needs a
// function returning void, which is why the table's lambdas add their -1 after a comma.
void link_lock(const fs::path& folder, const char* name, const std::string& target)
{
    ASSERT_EQ(::symlink(target.c_str(), (folder / name).c_str()), 0);
}

// An fcntl lock on ".parentlock" as Firefox holds it; an open-file lock, so
// the platform's own probe, closing its descriptor, cannot release it.
int hold_parent_lock(const fs::path& folder)
{
    // A write lock needs a descriptor open for writing.
    const int fd = ::open((folder / ".parentlock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // The zeroed start and length, counted from SEEK_SET, cover the whole file. Open-file locks
    // also require l_pid to be zero.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    EXPECT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
    // The caller owns the descriptor, and closing it releases the lock.
    return fd;
}

struct LockCase {
    const char* name;
    Browser browser;
    // A plain function pointer, so a row's lambda cannot capture anything.
    int (*make)(const fs::path& folder);  // returns a descriptor to hold during the check, or -1
    bool running;
    friend void PrintTo(const LockCase& row, std::ostream* out) { *out << row.name; }
};

const LockCase LOCK_CASES[] = {
    {"ChromeWithoutLock", Browser::chrome, [](const fs::path&) { return -1; }, false},
    {"ChromeOfThisHostAlive", Browser::chrome,
     [](const fs::path& f) { return link_lock(f, "SingletonLock", this_host() + "-" + std::to_string(::getpid())), -1; },
     true},
    {"ChromeOfThisHostEnded", Browser::chrome,
     [](const fs::path& f) { return link_lock(f, "SingletonLock", this_host() + "-" + std::to_string(ended_pid())), -1; },
     false},
    {"ChromeOfAnotherHost", Browser::chrome,
     [](const fs::path& f) { return link_lock(f, "SingletonLock", "not-" + this_host() + "-" + std::to_string(::getpid())), -1; },
     false},
    {"ChromeLockGarbled", Browser::chrome,
     [](const fs::path& f) { return link_lock(f, "SingletonLock", this_host() + "-12x"), -1; }, false},
    {"ChromeLockAPlainFile", Browser::chrome,
     [](const fs::path& f) { return std::ofstream(f / "SingletonLock") << "x", -1; }, false},
    {"BraveFollowsChrome", Browser::brave,
     [](const fs::path& f) { return link_lock(f, "SingletonLock", this_host() + "-" + std::to_string(::getpid())), -1; },
     true},
    {"FirefoxLinkAlive", Browser::firefox,
     [](const fs::path& f) { return link_lock(f, "lock", "127.0.1.1:+" + std::to_string(::getpid())), -1; }, true},
    {"FirefoxLinkEnded", Browser::firefox,
     [](const fs::path& f) { return link_lock(f, "lock", "127.0.1.1:+" + std::to_string(ended_pid())), -1; }, false},
    {"FirefoxParentLockHeld", Browser::firefox, hold_parent_lock, true},
    {"FirefoxParentLockLeft", Browser::firefox,
     [](const fs::path& f) { return ::close(hold_parent_lock(f)), -1; }, false},
    // Firefox's lock names mean nothing for a Chromium-family browser, and the reverse.
    {"ChromeIgnoresFirefoxLocks", Browser::chrome, hold_parent_lock, false},
    {"FirefoxIgnoresChromeLock", Browser::firefox,
     [](const fs::path& f) { return link_lock(f, "SingletonLock", this_host() + "-" + std::to_string(::getpid())), -1; },
     false},
};

class BrowserLockTest : public ::testing::TestWithParam<LockCase> {};

TEST_P(BrowserLockTest, RunningOnlyWhileTheLockIsHeldHere)
{
    Sandbox sandbox;
    const fs::path folder = sandbox.path("profile");
    fs::create_directories(folder);
    const int held = GetParam().make(folder);
    // Asked while the descriptor is still open; closing it earlier would turn
    // FirefoxParentLockHeld into the left-behind case.
    const std::vector<Browser> running = real_platform().running_browsers({{GetParam().browser, folder}});
    if (held >= 0)
        ::close(held);
    EXPECT_EQ(running, GetParam().running ? std::vector {GetParam().browser} : std::vector<Browser> {});
}

INSTANTIATE_TEST_SUITE_P(Cases, BrowserLockTest, ::testing::ValuesIn(LOCK_CASES),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(PosixPlatform, ABrowserIsRunningOnceWhenAnyOfItsFoldersIsLocked)
{
    Sandbox sandbox;
    std::vector<BrowserProfile> profiles;
    // The stale folder comes first, so the search must go on past it, and two live ones follow to
    // show that the browser is listed once.
    for (const char* name : {"stale", "live", "also-live"}) {
        fs::create_directories(sandbox.path(name));
        profiles.push_back({Browser::firefox, sandbox.path(name)});
    }
    link_lock(sandbox.path("stale"), "lock", "127.0.1.1:+" + std::to_string(ended_pid()));
    link_lock(sandbox.path("live"), "lock", "127.0.1.1:+" + std::to_string(::getpid()));
    link_lock(sandbox.path("also-live"), "lock", "127.0.1.1:+" + std::to_string(::getpid()));
    // Opera gets a folder holding only an ended Firefox lock, so it must not appear in the result.
    profiles.push_back({Browser::opera, sandbox.path("stale")});
    EXPECT_THAT(real_platform().running_browsers(profiles), ElementsAre(Browser::firefox));
}

// A second opinion on the Task Scheduler definition, where libxml2's checker is installed.
TEST(PosixPlatform, TaskSchedulerXmlPassesXmllint)
{
    if (real_platform().run_shell_wait("command -v xmllint") != 0)
        GTEST_SKIP() << "xmllint is not installed";
    Sandbox sandbox;
    using sovex::platform::AutoPeriod;
    for (const AutoPeriod period : {AutoPeriod::daily, AutoPeriod::weekly, AutoPeriod::monthly, AutoPeriod::low_space}) {
        // The path, the arguments and the user name hold characters that XML reserves, so
        // unescaped text would make xmllint return a nonzero status.
        const sovex::platform::AutoTask task {period, "C:\\Users\\A&B <x>\\sovex-auto.exe", {"auto", "it's \"q\""}};
        const fs::path file = sandbox.write_file("task.xml", sovex::platform::task_scheduler_xml(task, "PC\\O'Neil & co"));
        EXPECT_EQ(real_platform().run_shell_wait("xmllint --noout '" + file.string() + "'"), 0) << int(period);
    }
}

}  // namespace

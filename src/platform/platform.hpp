#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sovex::platform {

struct DiskUsage {
    std::uint64_t total = 0;
    std::uint64_t used = 0;
    std::uint64_t free = 0;
};

struct MemoryStatus {
    std::uint64_t used = 0;
    std::uint64_t total = 0;
    std::uint32_t load = 0;  // whole percent, 0 to 100
};

// A platform call that could not be made at all; what() is the platform's text.
class PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The environment folders the cleanup targets are built on: the Windows ones,
// then the freedesktop.org base folders and the POSIX temporary folder.
enum class EnvRoot {
    local_app_data,
    app_data,
    program_data,
    windir,
    system_drive,
    xdg_cache_home,
    xdg_config_home,
    xdg_data_home,
    xdg_state_home,
    tmpdir,
};

// Which set of cleanup targets fits this system.
enum class CatalogueKind { windows, linux_desktop };

// Folders shared by every account of a Linux system, which the Linux
// catalogue cleans only in part (the user's own files, the package cache).
enum class SystemFolder { shared_temp, shared_var_temp, crash_reports, package_cache };

// The browsers whose data a catalogue cleans; Chromium only on Linux.
enum class Browser { chrome, edge, brave, opera, firefox, chromium };

// A folder where a browser keeps the lock that says it is running: a
// Chromium-family user data folder ("SingletonLock"), a Firefox profile
// ("lock", ".parentlock").
struct BrowserProfile {
    Browser browser;
    std::filesystem::path folder;
};

// Everything the engine and the interface ask of the operating system besides
// plain file access. Stateless and safe to call from any thread; tests hand
// the engine and the interface a fake instead of the real one.
class Platform {
public:
    virtual ~Platform() = default;

    // Never fails: any failure means "not administrator".
    virtual bool is_admin() const = 0;
    // Throws PlatformError when the system volume cannot be queried.
    virtual DiskUsage get_disk_usage() const = 0;
    // False when the system refuses; PlatformError only when it cannot be asked.
    virtual bool empty_recycle_bin() const = 0;
    // All zero when the system does not fill the figures.
    virtual MemoryStatus get_memory_status() const = 0;
    // Runs the line through the command interpreter with a hidden console,
    // waits, discards its output and returns its exit status. Throws
    // PlatformError when the interpreter cannot be run.
    virtual int run_shell_wait(std::string_view command_line) const = 0;
    // Starts the line through the command interpreter and returns at once.
    virtual void start_shell(std::string_view command_line) const = 0;
    // Opens the address in the default browser without waiting for it.
    virtual void open_url(std::string_view url) const = 0;

    // Whether this system can start the program again with administrator
    // rights after asking the user (Windows' consent prompt); false elsewhere.
    virtual bool can_restart_as_admin() const;
    // Starts this program again with administrator rights and returns true
    // once it has started; false when the user declined. Throws
    // PlatformError when it cannot be asked.
    virtual bool restart_as_admin() const;

    // The command lines of a clean's DNS and clipboard steps, for
    // run_shell_wait; empty when this system has no tool for the step.
    virtual std::string dns_flush_command() const;
    virtual std::string clipboard_clear_command() const;

    // Read afresh at every call. An empty path means "no such root": the
    // variable is absent (and has no default here) or present but empty.
    virtual std::filesystem::path env_root(EnvRoot root) const = 0;
    // The current user's folder for temporary files; empty when none is named.
    virtual std::filesystem::path temp_dir() const = 0;
    // The user's home (profile) folder; empty when none is named.
    virtual std::filesystem::path home_dir() const = 0;
    // Every folder that is this account's home, none of which a walk may start
    // on: home_dir() and the account's own, which the environment cannot move
    // (the password database on POSIX, the shell's profile folder on Windows).
    virtual std::vector<std::filesystem::path> home_dirs() const;

    // The catalogue the engine builds; Windows unless a system says otherwise.
    virtual CatalogueKind catalogue_kind() const;
    // The drive Windows runs from, as "D:": SystemDrive when it names a
    // drive, else (on Windows) the Windows folder's drive, else "C:".
    virtual std::string system_drive() const;
    // Where a shared system folder lies; empty where the system has none.
    virtual std::filesystem::path system_folder(SystemFolder folder) const;
    // The account this process acts for, as file owners are recorded.
    virtual std::uint32_t user_id() const;
    // True when `folder` is a folder owned by this account that no other may
    // write to (the test for a temporary folder named by a variable).
    virtual bool is_private_folder(const std::filesystem::path& folder) const;

    // Which browsers named in `profiles` are running now, each once. Windows
    // looks for their programs among the running processes; POSIX reads the
    // locks each browser keeps in the folders given, so a lock left by a
    // process that has ended is not a running browser. Only looks: a running
    // browser is never ended or disturbed. Throws PlatformError when it
    // cannot tell at all.
    virtual std::vector<Browser> running_browsers(const std::vector<BrowserProfile>& profiles) const = 0;
};

// The real implementation for this operating system; lives for the whole program.
const Platform& real_platform();

// The browser's name as labels and messages show it ("Chrome", "Firefox").
std::string_view browser_name(Browser browser);

// Name of an environment variable as the engine's messages show it.
std::string_view env_root_name(EnvRoot root);

// The drive at the start of `path` as "D:" (upper case), or empty when the
// path does not start with a drive letter and a colon.
std::string drive_of(std::string_view path);

// Folder holding the running executable (empty when it cannot be told).
std::filesystem::path executable_dir();

// Line end of text files written for the user: CR LF on Windows, LF elsewhere.
std::string_view native_line_end();

// Replaces the file at `target` with `bytes` through a temporary file in the
// same folder renamed over it, so a failure leaves the old file whole.
// Returns an empty text on success, else the platform's description.
std::string replace_file_contents(const std::filesystem::path& target, std::string_view bytes);

// What a read of a small file found; only `read` comes with bytes.
struct SmallFileRead {
    enum class Outcome { read, missing, not_regular, too_large, failed };
    Outcome outcome = Outcome::missing;
    std::string bytes;
    // failed: the system's description, without the path.
    std::string error;
};

// The bytes of `path` when it is (or links to) a regular file of at most
// `max_bytes`; otherwise why not: missing (or its folder is), anything but a
// regular file (a folder, a FIFO, a device), larger, or unreadable. The open
// never waits for a FIFO's writer.
SmallFileRead read_small_regular_file(const std::filesystem::path& path, std::size_t max_bytes);

// What a path names itself, links not followed: a symbolic link (on Windows
// any reparse point), a regular file, anything else, or nothing.
struct EntryKind {
    enum class Kind { missing, regular, link, other, failed };
    Kind kind = Kind::missing;
    // failed: the system's description, without the path.
    std::string error;
};
EntryKind entry_kind(const std::filesystem::path& path);

// Whether a system error number (errno; GetLastError on Windows) says that
// another program holds the file open and shuts others out: Windows' sharing
// and lock violations. Never on POSIX, where opening is not refused so.
bool error_means_file_in_use(int system_error);

// Sets (or, with no value, removes) a variable of this process's environment.
void set_env_var(std::string_view name, const std::string* value);

// A time of day on the 24-hour clock.
struct ClockTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The time of day at `moment` in the local time zone; nothing when the system
// cannot tell. Safe to call from any thread.
std::optional<ClockTime> local_clock_time(std::time_t moment);

// Names the calling thread as debuggers, `top -H` and /proc/<pid>/task/<tid>/comm
// show it; cut to 15 bytes, the POSIX limit. Does nothing where the system
// cannot name threads.
void name_current_thread(std::string_view name);

// True inside Wine, where a Windows build runs under Linux (tests only).
bool is_wine();

// Text forms of a path for messages and for the other direction (UTF-8 both ways).
std::string path_to_utf8(const std::filesystem::path& path);
std::filesystem::path path_from_utf8(std::string_view text);

// A name is bytes on POSIX and UTF-16 code units on Windows, so not every
// path has a UTF-8 text that names it and no other: one whose text does is
// "exact" (valid UTF-8, or no unpaired surrogate; and no U+FFFD, which may
// stand for what could not be converted). For the others, a plan carries the
// path's own bytes: POSIX's as they are, Windows' code units little-endian.
bool utf8_names_exactly(const std::filesystem::path& path);
// The path's text, with U+FFFD for what is not exact; for people only.
std::string path_to_utf8_lossy(const std::filesystem::path& path);
std::string path_to_bytes(const std::filesystem::path& path);
// Throws std::invalid_argument when `bytes` cannot name a path here.
std::filesystem::path path_from_bytes(std::string_view bytes);

}  // namespace sovex::platform

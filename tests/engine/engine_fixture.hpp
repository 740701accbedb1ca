#pragma once
// What every engine test needs: a sandbox, a fake platform, and an engine
// whose log lines and texts the test can read back.

#include "engine/cleaner_engine.hpp"
#include "sandbox.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace sovex {

// Failures name sections and modes by their codes.
void PrintTo(Section section, std::ostream* out);
void PrintTo(TargetMode mode, std::ostream* out);

}  // namespace sovex

namespace sovex::test {

// The real environment roots (pointed into the sandbox), everything else
// scripted: no test empties a real Recycle Bin or runs a real command.
class FakePlatform final : public platform::Platform {
public:
    enum class Outcome { succeed, refuse, fail };

    bool admin = false;
    Outcome recycle = Outcome::succeed;
    bool disk_fails = false;
    std::uint64_t free_space = 750;
    std::string dns_command = "flush dns";
    std::string clipboard_command = "clear clipboard";
    std::vector<std::filesystem::path> account_homes;  // besides HOME, as the account database would name them
    platform::CatalogueKind catalogue = platform::CatalogueKind::windows;
    // The shared system folders, always inside a sandbox; none unless a test names them.
    std::map<platform::SystemFolder, std::filesystem::path> system_folders;
    std::uint32_t uid = platform::real_platform().user_id();
    std::map<std::string, int> exit_status;       // by command line; 0 when absent
    std::map<std::string, std::string> throws;    // command line -> error text
    mutable std::vector<std::string> commands;    // as run, in order
    mutable int recycle_calls = 0;

    bool is_admin() const override { return admin; }
    platform::DiskUsage get_disk_usage() const override;
    bool empty_recycle_bin() const override;
    platform::MemoryStatus get_memory_status() const override { return {}; }
    int run_shell_wait(std::string_view command_line) const override;
    void start_shell(std::string_view) const override {}
    void open_url(std::string_view) const override {}
    std::filesystem::path env_root(platform::EnvRoot root) const override;
    std::filesystem::path temp_dir() const override;
    std::filesystem::path home_dir() const override;
    std::vector<std::filesystem::path> home_dirs() const override;
    std::string dns_flush_command() const override { return dns_command; }
    std::string clipboard_clear_command() const override { return clipboard_command; }
    platform::CatalogueKind catalogue_kind() const override { return catalogue; }
    std::filesystem::path system_folder(platform::SystemFolder folder) const override;
    std::uint32_t user_id() const override { return uid; }
    bool is_private_folder(const std::filesystem::path& folder) const override
    {
        return platform::real_platform().is_private_folder(folder);
    }
};

// A text for every key that shows the key and its values, so tests need no
// language table: "log_removed path=/x/a.tmp".
std::string fake_text(std::string_view key, const NamedValues& values);

struct ProgressCall {
    std::uint64_t current;
    std::uint64_t total;
    std::string status;
    std::string detail;
    bool operator==(const ProgressCall&) const = default;
};
void PrintTo(const ProgressCall& call, std::ostream* out);

class EngineTest : public ::testing::Test {
protected:
    ~EngineTest() override;

    Sandbox sandbox;
    FakePlatform fake;
    std::vector<std::string> logged;
    CleanerEngine engine {[this](const std::string& line) { logged.push_back(line); }, fake_text, fake};

    // Writes a file below the sandbox root and returns its path.
    std::filesystem::path file(std::string_view relative, std::string_view bytes = "12345") const
    {
        return sandbox.write_file(relative, bytes);
    }
    // Folders of a sandbox root, as the engine's targets spell them.
    std::filesystem::path local(std::string_view below = {}) const;
    std::filesystem::path roaming(std::string_view below = {}) const;
    std::filesystem::path temp(std::string_view below = {}) const;

    std::vector<std::string> files_of(const CleanupTarget& target);
    std::vector<std::string> logged_keys() const;  // first word of each line
};

// A symbolic link (or, where Windows refuses those, whatever link the system
// can make) at `link` to the folder or file `target`. False when this system
// cannot make one for the test.
bool make_link(const std::filesystem::path& link, const std::filesystem::path& target, bool to_folder);

// Sets the system's read-only mark that stops a removal; false where no such mark exists.
bool mark_read_only(const std::filesystem::path& file);

// Removes the links make_link made, and unmounts what mount_scratch mounted,
// before the sandbox holding them goes.
void remove_made_links();

// Mounts a new empty file system at the folder `at`, or with `bind_from`
// that folder's own tree; false where the test may not mount.
bool mount_scratch(const std::filesystem::path& at, const std::filesystem::path* bind_from = nullptr);

// Moves `folder` to `moved_to` and puts a link to `target` in its place, as
// close to one step as the system allows; false when it cannot.
bool swap_for_link(const std::filesystem::path& folder, const std::filesystem::path& moved_to,
                   const std::filesystem::path& target);

// A chain of `depth` folders named "d" below `top`, with a file of `bytes`
// bytes in the deepest and in every `every`-th one; returns how many files it
// made (0 when this system cannot make it). remove_chain takes it down again
// without needing a descriptor per level.
std::size_t make_chain(const std::filesystem::path& top, std::size_t depth, std::size_t every, std::size_t bytes);
void remove_chain(const std::filesystem::path& top);

// `wanted`, or the deepest chain below `top` that this system can make and a
// test can walk in reasonable time, when that is less.
std::size_t deepest_chain_allowed(const std::filesystem::path& top, std::size_t wanted);

// Lowers this process's limit of open files to `headroom` above those open
// now, until it goes out of scope; inactive where the system has no such limit.
class OpenFileLimit final {
public:
    explicit OpenFileLimit(int headroom);
    OpenFileLimit(const OpenFileLimit&) = delete;
    OpenFileLimit& operator=(const OpenFileLimit&) = delete;
    ~OpenFileLimit();
    bool active() const { return saved_ >= 0; }

private:
    long long saved_ = -1;
};

// Path text as the engine's messages write it.
std::string text(const std::filesystem::path& path);

}  // namespace sovex::test

#pragma once
// What every engine test needs: a sandbox, a fake platform, and an engine
// whose log lines and texts the test can read back.

#include "engine/cleaner_engine.hpp"
#include "fake_platform.hpp"
#include "sandbox.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace sovex {

// Failures name sections and modes by their codes.
void PrintTo(Section section, std::ostream* out);
void PrintTo(TargetMode mode, std::ostream* out);
void PrintTo(const CleanupTarget& target, std::ostream* out);

}  // namespace sovex

namespace sovex::test {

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
    // What the test's runs are given: its filters and clock.
    RunOptions options;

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

// Makes the system refuse to delete `file` because something holds it, as a
// running program would, until remove_made_links; false where it cannot.
bool hold_in_use(const std::filesystem::path& file);

// Makes `folder` unreadable to this process, even to an administrator or
// root (whose override is dropped for the test's thread), until
// remove_made_links; false where it cannot.
bool deny_reading(const std::filesystem::path& folder);

// Removes the links make_link made, unmounts what mount_scratch mounted,
// lets go of what hold_in_use holds and gives deny_reading's folders back, before the sandbox holding them goes.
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

namespace sovex::test {

// Sets the file's last write (its content change) to `when`; false when it
// cannot. On POSIX its status change becomes now, as the system allows no other.
bool set_last_write(const std::filesystem::path& file, std::chrono::system_clock::time_point when);

}  // namespace sovex::test

/*
 * Gives a test a fresh folder tree and redirects the process environment into it. The constructor
 * creates the root while the old temporary-folder variables still hold, then sends each variable
 * through set_env, which records the earlier value in saved_. The destructor replays saved_ and
 * then deletes the tree. The environment belongs to the whole process, so sandboxes that overlap
 * must end in reverse order of creation.
 */
#include "sandbox.hpp"

#include "platform/platform.hpp"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace sovex::test {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> current_env(const std::string& name)
{
    // getenv's pointer may not outlive a later change to the environment, so the text is copied;
    // nullopt keeps "not set" distinct from "set to empty".
    const char* value = std::getenv(name.c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
}

fs::path make_unique_root()
{
    static std::atomic<unsigned> counter {0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const fs::path base = fs::temp_directory_path();
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate
            = base / ("sovex-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        // False means the name is already taken, so the next counter value is tried: after
        // "sovex-test-500-0" comes "sovex-test-500-1". Other failures throw at once.
        if (fs::create_directory(candidate))
            return fs::canonical(candidate);
    }
    throw std::runtime_error("cannot create a test sandbox under " + base.string());
}

}  // namespace

Sandbox::Sandbox() : root_(make_unique_root())
{
    for (const char* folder : {"home", "tmp", "data", "cache", "config", "state", "local", "roaming", "programdata", "windows"})
        fs::create_directories(root_ / folder);
    // A temporary folder others may write to is refused, and the shared ones would stand in for it.
    fs::permissions(root_ / "tmp", fs::perms::owner_all);
    const auto at = [this](const char* folder) { return platform::path_to_utf8(root_ / folder); };
    set_env("HOME", at("home"));
    set_env("USERPROFILE", at("home"));
    set_env("TMPDIR", at("tmp"));
    set_env("TMP", at("tmp"));
    set_env("TEMP", at("tmp"));
    set_env("XDG_DATA_HOME", at("data"));
    set_env("XDG_CACHE_HOME", at("cache"));
    set_env("XDG_CONFIG_HOME", at("config"));
    set_env("XDG_STATE_HOME", at("state"));
    // The user's own service manager is never reached: no bus here, and
    // systemd counts as absent unless a test says otherwise.
    set_env("XDG_RUNTIME_DIR", at("state"));
    set_env("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + at("state") + "/no-bus");
    set_env("SOVEX_SYSTEMD_RUNTIME", at("no-systemd"));
    set_env("LOCALAPPDATA", at("local"));
    set_env("APPDATA", at("roaming"));
    set_env("PROGRAMDATA", at("programdata"));
    set_env("WINDIR", at("windows"));
    set_env("SystemDrive", platform::path_to_utf8(root_));
}

Sandbox::~Sandbox()
{
    for (const auto& [name, value] : saved_)
        platform::set_env_var(name, value ? &*value : nullptr);
    std::error_code ignored;
    // Make read-only folders removable again before deleting the tree.
    for (auto it = fs::recursive_directory_iterator(root_, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        // permissions() follows links, so a link is skipped to leave its target outside the tree
        // unchanged. Access is added before the iterator steps into the folder.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(root_, ignored);
}

fs::path Sandbox::path(std::string_view relative) const
{
    return root_ / platform::path_from_utf8(relative);
}

void Sandbox::set_env(const std::string& name, const std::optional<std::string>& value)
{
    // Only the first call for a name saves its value; a later one would record the sandbox's own
    // path and restore that at the end.
    if (!saved_.contains(name))
        saved_[name] = current_env(name);
    platform::set_env_var(name, value ? &*value : nullptr);
}

fs::path Sandbox::write_file(std::string_view relative, std::string_view bytes) const
{
    const fs::path file = path(relative);
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
    return file;
}

std::string read_file(const fs::path& path)
{
    // A file that cannot be opened reads as an empty string, just like an empty file.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace sovex::test

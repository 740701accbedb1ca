#include "engine_fixture.hpp"

#include <algorithm>
#include <ostream>

namespace sovex {

void PrintTo(Section section, std::ostream* out)
{
    *out << section_code(section);
}

void PrintTo(TargetMode mode, std::ostream* out)
{
    *out << mode_code(mode);
}

}  // namespace sovex

namespace sovex::test {

namespace fs = std::filesystem;

platform::DiskUsage FakePlatform::get_disk_usage() const
{
    if (disk_fails)
        throw platform::PlatformError("disk query failed");
    return {1000, 1000 - free_space, free_space};
}

bool FakePlatform::empty_recycle_bin() const
{
    ++recycle_calls;
    if (recycle == Outcome::fail)
        throw platform::PlatformError("shell32 missing");
    return recycle == Outcome::succeed;
}

int FakePlatform::run_shell_wait(std::string_view command_line) const
{
    const std::string line(command_line);
    commands.push_back(line);
    if (const auto error = throws.find(line); error != throws.end())
        throw platform::PlatformError(error->second);
    const auto status = exit_status.find(line);
    return status == exit_status.end() ? 0 : status->second;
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

fs::path FakePlatform::system_folder(platform::SystemFolder folder) const
{
    const auto found = system_folders.find(folder);
    return found == system_folders.end() ? fs::path() : found->second;
}

std::vector<fs::path> FakePlatform::home_dirs() const
{
    std::vector<fs::path> homes {home_dir()};
    homes.insert(homes.end(), account_homes.begin(), account_homes.end());
    return homes;
}

std::string fake_text(std::string_view key, const NamedValues& values)
{
    std::string result(key);
    for (const NamedValue& value : values) {
        result += " " + value.name + "=";
        if (const auto* number = std::get_if<std::int64_t>(&value.value))
            result += std::to_string(*number);
        else
            result += std::get<std::string>(value.value);
    }
    return result;
}

void PrintTo(const ProgressCall& call, std::ostream* out)
{
    *out << "(" << call.current << ", " << call.total << ", \"" << call.status << "\", \"" << call.detail << "\")";
}

namespace {

fs::path below_root(const fs::path& root, std::string_view below)
{
    fs::path result = root;
    if (!below.empty())
        result /= platform::path_from_utf8(below);
    return result.make_preferred();
}

}  // namespace

EngineTest::~EngineTest()
{
    remove_made_links();
}

fs::path EngineTest::local(std::string_view below) const
{
    return below_root(sandbox.path("local"), below);
}

fs::path EngineTest::roaming(std::string_view below) const
{
    return below_root(sandbox.path("roaming"), below);
}

fs::path EngineTest::temp(std::string_view below) const
{
    return below_root(sandbox.path("tmp"), below);
}

std::vector<std::string> EngineTest::files_of(const CleanupTarget& target)
{
    std::vector<std::string> found;
    engine.iter_target_files(target, [&](const TargetFile& file) { found.push_back(text(file.path())); });
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> EngineTest::logged_keys() const
{
    std::vector<std::string> keys;
    for (const std::string& line : logged)
        keys.push_back(line.substr(0, line.find(' ')));
    return keys;
}

std::string text(const fs::path& path)
{
    return platform::path_to_utf8(fs::path(path).make_preferred());
}

}  // namespace sovex::test

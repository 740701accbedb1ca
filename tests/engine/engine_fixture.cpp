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

void PrintTo(const CleanupTarget& target, std::ostream* out)
{
    *out << '{' << target.label << ", " << platform::path_to_utf8_lossy(target.path) << ", " << mode_code(target.mode)
         << ", " << section_code(target.section) << '}';
}

}  // namespace sovex

namespace sovex::test {

namespace fs = std::filesystem;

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
    engine.iter_target_files(target, [&](const TargetFile& file) { found.push_back(text(file.path())); }, options);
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

#include "support/settings.hpp"

#include "platform/platform.hpp"

#include <fstream>
#include <iterator>
#include <optional>

namespace sovex {

namespace fs = std::filesystem;

fs::path config_path_in(const fs::path& home)
{
    return home.empty() ? fs::path() : home / ".sovex_settings.json";
}

const fs::path CONFIG_PATH = config_path_in(platform::real_platform().home_dir());

namespace {

// The whole file, or nothing when it cannot be read (missing, a folder, an I/O error).
std::optional<std::string> read_whole_file(const fs::path& path)
{
    try {
        std::ifstream file(path, std::ios::binary);
        if (!file)
            return std::nullopt;
        std::string text {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (file.bad())
            return std::nullopt;
        return text;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

Settings load_config(const fs::path& path)
{
    if (path.empty())
        return Settings::object();
    const std::optional<std::string> text = read_whole_file(path);
    // The JSON reader would skip a byte-order mark silently; the file format has none.
    if (!text || text->starts_with("\xEF\xBB\xBF"))
        return Settings::object();
    Settings settings = Settings::parse(*text, nullptr, false);
    if (!settings.is_object())
        return Settings::object();
    return settings;
}

std::string serialize_config(const Settings& settings)
{
    const std::string text = settings.dump(2, ' ', true);
    const std::string_view line_end = platform::native_line_end();
    if (line_end == "\n")
        return text;
    std::string converted;
    converted.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        if (c == '\n')
            converted += line_end;
        else
            converted += c;
    }
    return converted;
}

void save_config(const Settings& settings, const fs::path& path)
{
    if (path.empty())
        return;
    try {
        platform::replace_file_contents(path, serialize_config(settings));
    } catch (const std::exception&) {
        // Text that cannot be written as JSON (invalid UTF-8): keep the old file.
    }
}

}  // namespace sovex

#include "support/settings.hpp"

#include "i18n/texts.hpp"
#include "platform/platform.hpp"

#include <optional>

namespace sovex {

namespace fs = std::filesystem;

fs::path config_path_in(const fs::path& home)
{
    return home.empty() ? fs::path() : home / ".sovex_settings.json";
}

const fs::path& config_path()
{
    // Read from the environment on first use, not while statics are made.
    static const fs::path path = config_path_in(platform::real_platform().home_dir());
    return path;
}

namespace {

// Far more than any settings file holds; a link to an endless device or a huge
// file must not be read into memory.
constexpr std::size_t MAX_SETTINGS_BYTES = std::size_t(1) << 20;

}  // namespace

Settings load_config(const fs::path& path)
{
    if (path.empty())
        return Settings::object();
    // Only a regular file: a FIFO or a device there would hang every start.
    const std::optional<std::string> text = platform::read_small_regular_file(path, MAX_SETTINGS_BYTES);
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

std::string settings_language(const Settings& settings)
{
    const auto member = settings.find("language");
    if (member != settings.end() && member->is_string())
        return member->get<std::string>();
    return std::string(i18n::DEFAULT_LANGUAGE);
}

}  // namespace sovex

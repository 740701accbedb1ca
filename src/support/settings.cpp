#include "support/settings_read.hpp"

#include "i18n/texts.hpp"
#include "platform/platform.hpp"
#include "support/settings_members.hpp"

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

// The parser's "line L, column C: what" without its prefix and without the
// bytes it last read, which may span lines or be invalid UTF-8.
std::string parser_message(std::string text)
{
    constexpr std::string_view AT = "parse error at ";
    if (const auto at = text.find(AT); at != std::string::npos)
        text.erase(0, at + AT.size());
    constexpr std::string_view LAST_READ = "; last read: '";
    if (const auto read = text.find(LAST_READ); read != std::string::npos) {
        const auto end = text.find("'; expected", read + LAST_READ.size());
        text.erase(read, end == std::string::npos ? std::string::npos : end + 1 - read);
    }
    return text;
}

SettingsRead refused(const fs::path& path, SettingsFault fault, std::string detail = {})
{
    return {Settings::object(), SettingsProblem {path, fault, std::move(detail), {}}};
}

}  // namespace

SettingsRead read_settings(const fs::path& path)
{
    if (path.empty())
        return {};
    using Outcome = platform::SmallFileRead::Outcome;
    // Only a regular file: a FIFO or a device there would hang every start.
    platform::SmallFileRead file = platform::read_small_regular_file(path, MAX_SETTINGS_BYTES);
    switch (file.outcome) {
    case Outcome::missing: return {};
    case Outcome::not_regular: return refused(path, SettingsFault::not_regular_file);
    case Outcome::too_large: return refused(path, SettingsFault::too_large);
    case Outcome::failed: return refused(path, SettingsFault::unreadable, std::move(file.error));
    case Outcome::read: break;
    }
    // The JSON reader would skip a byte-order mark silently; the file format has none.
    if (file.bytes.starts_with("\xEF\xBB\xBF"))
        return refused(path, SettingsFault::byte_order_mark);
    Settings settings;
    try {
        settings = Settings::parse(file.bytes);
    } catch (const Settings::parse_error& error) {
        // A comment is the likeliest hand edit; say so rather than "invalid literal".
        const bool only_comments = Settings::accept(file.bytes, true);
        return refused(path, only_comments ? SettingsFault::comment : SettingsFault::not_json,
                       parser_message(error.what()));
    }
    if (!settings.is_object())
        return refused(path, SettingsFault::not_object);
    SettingsRead read {std::move(settings), std::nullopt};
    if (std::optional<MemberFault> fault = find_member_fault(read.settings))
        read.problem = SettingsProblem {path, SettingsFault::bad_member, {}, std::move(*fault)};
    return read;
}

Settings load_config(const fs::path& path)
{
    return read_settings(path).settings;
}

std::string settings_problem_text(const SettingsProblem& problem, std::string_view language)
{
    const auto t = [language](std::string_view key, const NamedValues& values = {}) {
        return i18n::translate(language, key, values);
    };
    std::string what;
    switch (problem.fault) {
    case SettingsFault::unreadable: what = t("settings_unreadable", {{"error", problem.detail}}); break;
    case SettingsFault::not_regular_file: what = t("settings_not_file"); break;
    case SettingsFault::too_large: what = t("settings_too_large"); break;
    case SettingsFault::byte_order_mark: what = t("settings_bom"); break;
    case SettingsFault::not_json: what = t("settings_not_json", {{"error", problem.detail}}); break;
    case SettingsFault::comment: what = t("settings_comment", {{"error", problem.detail}}); break;
    case SettingsFault::not_object: what = t("settings_not_object"); break;
    case SettingsFault::bad_member:
        what = t("settings_bad_member", {{"member", problem.member.member},
                                         {"value", problem.member.value},
                                         {"rule", t(problem.member.rule_key, problem.member.rule_values)}});
        break;
    }
    return t("settings_problem", {{"file", platform::path_to_utf8(problem.file)}, {"problem", what}});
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

std::string write_config(const Settings& settings, const fs::path& path)
{
    if (path.empty())
        return "no settings file: the system names no home folder";
    std::string text;
    try {
        text = serialize_config(settings);
    } catch (const std::exception& error) {
        // Text that cannot be written as JSON (invalid UTF-8): the old file stays.
        return error.what();
    }
    return platform::replace_file_contents(path, text);
}

void save_config(const Settings& settings, const fs::path& path)
{
    write_config(settings, path);
}

std::string settings_language(const Settings& settings)
{
    const auto member = settings.find("language");
    if (member != settings.end() && member->is_string())
        return member->get<std::string>();
    return std::string(i18n::DEFAULT_LANGUAGE);
}

}  // namespace sovex

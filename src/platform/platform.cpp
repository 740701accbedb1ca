/*
 * Gives the answers a Platform falls back on when a system overrides nothing, and the name tables
 * and text conversions that go with them. The defaults claim no ability: no restart as
 * administrator, no private folder, no shared system folder. Two of them build on what the derived
 * class must supply: home_dirs() wraps home_dir(), and system_drive() passes env_root() through
 * path_to_utf8() and drive_of().
 */
#include "platform/platform.hpp"

#include "platform/ascii_case.hpp"

namespace sovex::platform {

std::string_view env_root_name(EnvRoot root)
{
    switch (root) {
    case EnvRoot::local_app_data: return "LOCALAPPDATA";
    case EnvRoot::app_data: return "APPDATA";
    case EnvRoot::program_data: return "PROGRAMDATA";
    case EnvRoot::windir: return "WINDIR";
    case EnvRoot::system_drive: return "SystemDrive";
    case EnvRoot::xdg_cache_home: return "XDG_CACHE_HOME";
    case EnvRoot::xdg_config_home: return "XDG_CONFIG_HOME";
    case EnvRoot::xdg_data_home: return "XDG_DATA_HOME";
    case EnvRoot::xdg_state_home: return "XDG_STATE_HOME";
    case EnvRoot::tmpdir: return "TMPDIR";
    }
    return {};
}

std::string_view browser_name(Browser browser)
{
    switch (browser) {
    case Browser::chrome: return "Chrome";
    case Browser::edge: return "Edge";
    case Browser::brave: return "Brave";
    case Browser::opera: return "Opera";
    case Browser::firefox: return "Firefox";
    case Browser::chromium: return "Chromium";
    }
    return {};
}

bool Platform::can_restart_as_admin() const
{
    return false;
}

bool Platform::restart_as_admin() const
{
    return false;
}

std::vector<std::filesystem::path> Platform::home_dirs() const
{
    return {home_dir()};
}

CatalogueKind Platform::catalogue_kind() const
{
    return CatalogueKind::windows;
}

std::string drive_of(std::string_view path)
{
    // "d:\x" gives "D:"; "1:" and "\\host" give an empty text.
    if (path.size() < 2 || path[1] != ':')
        return {};
    const char letter = ascii_upper(path[0]);
    if (letter >= 'A' && letter <= 'Z')
        return {letter, ':'};
    return {};
}

std::string Platform::system_drive() const
{
    // An unset variable arrives as an empty path, which drive_of turns into an empty text and so
    // into "C:".
    const std::string drive = drive_of(path_to_utf8(env_root(EnvRoot::system_drive)));
    return drive.empty() ? std::string("C:") : drive;
}

std::filesystem::path Platform::system_folder(SystemFolder) const
{
    return {};
}

std::uint32_t Platform::user_id() const
{
    return 0;
}

bool Platform::is_private_folder(const std::filesystem::path&) const
{
    return false;
}

std::string path_to_utf8(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

std::filesystem::path path_from_utf8(std::string_view text)
{
    // The char8_t string makes the path constructor read UTF-8; plain chars would be taken in the
    // system's native narrow encoding.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace sovex::platform

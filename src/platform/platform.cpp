#include "platform/platform.hpp"

namespace sovex::platform {

std::string_view env_root_name(EnvRoot root)
{
    switch (root) {
    case EnvRoot::local_app_data: return "LOCALAPPDATA";
    case EnvRoot::app_data: return "APPDATA";
    case EnvRoot::program_data: return "PROGRAMDATA";
    case EnvRoot::windir: return "WINDIR";
    case EnvRoot::system_drive: return "SystemDrive";
    }
    return {};
}

std::vector<std::filesystem::path> Platform::home_dirs() const
{
    return {home_dir()};
}

std::string path_to_utf8(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

std::filesystem::path path_from_utf8(std::string_view text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace sovex::platform

// The closest equivalents of ipconfig and clip: the program is looked up in
// PATH first, so a missing tool makes the step an error instead of a silent
// success of a shell that could not find it.
#include "platform/platform.hpp"

#include <cstdlib>
#include <string_view>

#include <unistd.h>

namespace sovex::platform {
namespace {

bool in_path(std::string_view program)
{
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "/usr/bin:/bin";
    while (!folders.empty()) {
        const auto end = folders.find(':');
        const std::string_view folder = folders.substr(0, end);
        folders = end == std::string_view::npos ? std::string_view() : folders.substr(end + 1);
        if (folder.empty())
            continue;  // the working folder is never searched
        const std::string candidate = std::string(folder) + "/" + std::string(program);
        if (::access(candidate.c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

bool has_env(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

std::string Platform::dns_flush_command() const
{
    if (in_path("resolvectl"))
        return "resolvectl flush-caches";
    return {};
}

std::string Platform::clipboard_clear_command() const
{
    if (has_env("WAYLAND_DISPLAY") && in_path("wl-copy"))
        return "wl-copy --clear";
    if (in_path("xsel"))
        return "xsel --clipboard --clear";
    if (in_path("xclip"))
        return "xclip -selection clipboard /dev/null";
    if (in_path("wl-copy"))
        return "wl-copy --clear";
    return {};
}

}  // namespace sovex::platform

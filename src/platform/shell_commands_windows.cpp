#include "platform/platform.hpp"

namespace sovex::platform {

std::string Platform::dns_flush_command() const
{
    return "ipconfig /flushdns";
}

// Replaces the clipboard's content with empty text.
std::string Platform::clipboard_clear_command() const
{
    return "cmd /c echo off | clip";
}

}  // namespace sovex::platform

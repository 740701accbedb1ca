#include "engine/target_safety.hpp"

#include "platform/platform.hpp"

namespace sovex::engine_detail {
namespace {

bool is_separator(char c)
{
    return c == '/' || c == '\\';
}

bool starts_variable_name(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

}  // namespace

bool holds_unexpanded_variable(std::string_view text)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '$' && at + 1 < text.size() && (text[at + 1] == '{' || starts_variable_name(text[at + 1])))
            return true;
        if (text[at] == '%') {
            // %NAME%: a closing percent sign in the same path component.
            std::size_t end = at + 1;
            while (end < text.size() && text[end] != '%' && !is_separator(text[end]))
                ++end;
            if (end < text.size() && text[end] == '%' && end > at + 1)
                return true;
        }
    }
    return false;
}

std::string_view spelling_refusal(const std::filesystem::path& path)
{
    if (path.empty())
        return REASON_EMPTY_ROOT;
    // Also refuses "C:Temp" and "\Temp" on Windows: relative to a drive's working folder.
    if (!path.is_absolute())
        return REASON_RELATIVE;
    if (holds_unexpanded_variable(platform::path_to_utf8(path)))
        return REASON_VARIABLE;
    if (path.lexically_normal().relative_path().empty())
        return REASON_ROOT;
    return {};
}

}  // namespace sovex::engine_detail

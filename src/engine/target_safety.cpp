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

std::string_view refusal_key(Refusal refusal)
{
    switch (refusal) {
    case Refusal::none: break;
    case Refusal::empty_root: return "reason_empty_root";
    case Refusal::relative: return "reason_relative";
    case Refusal::variable: return "reason_variable";
    case Refusal::root: return "reason_root";
    case Refusal::home: return "reason_home";
    }
    return {};
}

Refusal spelling_refusal(const std::filesystem::path& path)
{
    if (path.empty())
        return Refusal::empty_root;
    // Also refuses "C:Temp" and "\Temp" on Windows: relative to a drive's working folder.
    if (!path.is_absolute())
        return Refusal::relative;
    if (holds_unexpanded_variable(platform::path_to_utf8(path)))
        return Refusal::variable;
    if (path.lexically_normal().relative_path().empty())
        return Refusal::root;
    return Refusal::none;
}

}  // namespace sovex::engine_detail

#include "engine/target_safety.hpp"

#include "platform/ascii_case.hpp"
#include "platform/platform.hpp"

namespace sovex::engine_detail {
namespace {

namespace fs = std::filesystem;
using Char = fs::path::value_type;
using Text = std::basic_string_view<Char>;

// Windows reads both '/' and '\' as separators; a POSIX build keeps Windows
// spellings out of its rules, since a backslash is a plain character there.
constexpr bool WINDOWS_SPELLING = fs::path::preferred_separator == '\\';

enum class Place { relative, root, below_root };

template <typename C>
bool is_separator(C c)
{
    return c == '/' || c == '\\';
}

bool starts_variable_name(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool is_drive(Text component)
{
    const Char letter = component.size() == 2 && component[1] == ':' ? component[0] : Char(0);
    return (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
}

// Splits off the first component of `text` and the separators after it.
// False when `text` had no separator after that component.
bool take_component(Text& text, Text& component)
{
    std::size_t end = 0;
    while (end < text.size() && !is_separator(text[end]))
        ++end;
    component = text.substr(0, end);
    const bool separated = end < text.size();
    while (end < text.size() && is_separator(text[end]))
        ++end;
    text.remove_prefix(end);
    return separated;
}

bool only_dots_and_spaces(Text component)
{
    for (const Char c : component) {
        if (c != '.' && c != ' ')
            return false;
    }
    return true;
}

// Whether the components after a root stay below it. Windows drops trailing
// dots and spaces, so any other all-dots-and-spaces component counts as a
// climb: that can only make a path look closer to its root than it is.
Place below_root(Text rest)
{
    std::size_t depth = 0;
    Text component;
    while (!rest.empty()) {
        take_component(rest, component);
        if (component.empty() || (component.size() == 1 && component[0] == '.'))
            continue;
        if (!only_dots_and_spaces(component)) {
            ++depth;
            continue;
        }
        // ".." (or alike) above the root itself: refused rather than clamped.
        if (depth == 0)
            return Place::root;
        --depth;
    }
    return depth == 0 ? Place::root : Place::below_root;
}

// \\server\share\rest: the share is the root.
Place below_share(Text rest)
{
    Text server;
    Text share;
    if (!take_component(rest, server) || server.empty())
        return Place::root;
    take_component(rest, share);
    if (share.empty())
        return Place::root;
    return below_root(rest);
}

// C:\..., \\server\share\..., and the device forms \\?\ and \\.\ of both, or
// of a volume by name; anything else (C:Temp, \Temp, \\.\PhysicalDrive0)
// depends on a working folder or names no folder on a drive.
Place windows_place(Text text)
{
    if (text.size() >= 2 && is_separator(text[0]) && is_separator(text[1])) {
        text.remove_prefix(2);
        const bool device = !text.empty() && (text[0] == '?' || text[0] == '.')
            && (text.size() == 1 || is_separator(text[1]));
        if (!device)
            return below_share(text);
        text.remove_prefix(text.size() == 1 ? 1 : 2);
        Text name;
        const bool separated = take_component(text, name);
        if (platform::equals_ignoring_ascii_case(name, "UNC"))
            return separated ? below_share(text) : Place::root;
        const bool volume = name.size() > 8 && platform::equals_ignoring_ascii_case(name.substr(0, 7), "Volume{") && name.back() == '}';
        if (!is_drive(name) && !volume)
            return Place::relative;
        // Without a separator, \\.\C: and \\?\Volume{...} are the volume device itself.
        return separated ? below_root(text) : Place::root;
    }
    if (text.size() >= 3 && is_drive(text.substr(0, 2)) && is_separator(text[2]))
        return below_root(text.substr(3));
    return Place::relative;
}

Place posix_place(const fs::path& path)
{
    if (!path.is_absolute())
        return Place::relative;
    return path.lexically_normal().relative_path().empty() ? Place::root : Place::below_root;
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
    case Refusal::not_private: return "reason_not_private";
    }
    return {};
}

Refusal spelling_refusal(const std::filesystem::path& path)
{
    if (path.empty())
        return Refusal::empty_root;
    const Place place = WINDOWS_SPELLING ? windows_place(path.native()) : posix_place(path);
    if (place == Place::relative)
        return Refusal::relative;
    if (holds_unexpanded_variable(platform::path_to_utf8(path)))
        return Refusal::variable;
    if (place == Place::root)
        return Refusal::root;
    return Refusal::none;
}

}  // namespace sovex::engine_detail

/*
 * Decides which cookie hosts a keep list covers, and brings list entries and stored hosts to one
 * spelling. Entries are trimmed, lowered and checked label by label; a host is then matched
 * against each kept site from its end, at a dot boundary. Nothing here holds state, so calls may
 * come in any order.
 */
#include "cookies/cookie_domains.hpp"

#include "platform/ascii_case.hpp"

namespace sovex::cookies {

namespace {

constexpr std::size_t MAX_NAME = 253;  // the longest domain name DNS carries
constexpr std::size_t MAX_LABEL = 63;

// Drops one dot at most: "..example.com" keeps its second, which normalized_site then refuses as
// an empty label.
std::string_view without_leading_dot(std::string_view name)
{
    return !name.empty() && name.front() == '.' ? name.substr(1) : name;
}

bool equal_folded(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (platform::ascii_lower(a[i]) != platform::ascii_lower(b[i]))
            return false;
    }
    return true;
}

// `host` is `site` or ends with "." + `site`, so "notexample.com" is not below "example.com".
bool at_or_below(std::string_view host, std::string_view site)
{
    if (site.empty() || host.size() < site.size())
        return false;
    if (!equal_folded(host.substr(host.size() - site.size()), site))
        return false;
    // Equal sizes must be tested first, or the index would wrap below zero. For "shop.example.com"
    // and "example.com" it is 16 - 11 - 1 = 4, the dot.
    return host.size() == site.size() || host[host.size() - site.size() - 1] == '.';
}

// Capitals fail here, so normalized_site lowers the entry before its labels are checked.
bool name_character(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool valid_label(std::string_view label)
{
    // The empty test comes first because front() and back() need a character.
    if (label.empty() || label.size() > MAX_LABEL || label.front() == '-' || label.back() == '-')
        return false;
    for (const char c : label) {
        if (!name_character(c))
            return false;
    }
    return true;
}

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

bool host_is_kept(std::string_view host, std::span<const std::string> kept)
{
    const std::string_view name = without_leading_dot(host);
    for (const std::string& site : kept) {
        if (at_or_below(name, without_leading_dot(site)))
            return true;
    }
    return false;
}

std::optional<std::string> normalized_site(std::string_view entry)
{
    while (!entry.empty() && blank(entry.front()))
        entry.remove_prefix(1);
    while (!entry.empty() && blank(entry.back()))
        entry.remove_suffix(1);
    entry = without_leading_dot(entry);
    if (entry.empty() || entry.size() > MAX_NAME)
        return std::nullopt;
    std::string site;
    site.reserve(entry.size());
    for (const char c : entry)
        site.push_back(platform::ascii_lower(c));
    std::size_t dots = 0;
    for (std::size_t start = 0;;) {
        const std::size_t dot = site.find('.', start);
        const std::string_view label = std::string_view(site).substr(start, dot == std::string::npos ? dot : dot - start);
        if (!valid_label(label))
            return std::nullopt;
        if (dot == std::string::npos)
            break;
        ++dots;
        // After a trailing dot, as in "example.com.", start equals the size: the next label is
        // empty and the entry is refused.
        start = dot + 1;
    }
    // A bare "com" would otherwise keep every host below it.
    if (dots == 0 && site != "localhost")
        return std::nullopt;
    return site;
}

std::string site_of_host(std::string_view host)
{
    std::string site(without_leading_dot(host));
    for (char& c : site)
        c = platform::ascii_lower(c);
    return site;
}

}  // namespace sovex::cookies

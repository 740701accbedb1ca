#pragma once
// The sites of a cookie keep list and the hosts they keep. One rule for the
// settings, the scan and the clean: a kept site keeps its own host and every
// host below it, whether the browser stored it with a leading "." or not;
// never a host that merely ends with the same letters, nor the site above it.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sovex::cookies {

// True when `host` (as a browser stores it: "example.com", ".example.com",
// "shop.example.com") is a kept site or lies below one. `kept` holds sites as
// normalized_site makes them. Letters compare without case (ASCII).
bool host_is_kept(std::string_view host, std::span<const std::string> kept);

// The site an entry of the keep list names, as the list stores it: a domain
// name (or an IPv4 address) in lower case, without a leading ".", surrounding
// blanks dropped; with at least one dot, or "localhost". Nothing for anything
// else: a scheme, a port, a path, a blank inside, an empty label, a character
// outside letters, digits, "-" and "_".
std::optional<std::string> normalized_site(std::string_view entry);

// The site a stored host stands for, as the review and the report count
// sites: the host without a leading "." and in lower case (ASCII), so that
// "example.com" and ".example.com" are one site.
std::string site_of_host(std::string_view host);

}  // namespace sovex::cookies

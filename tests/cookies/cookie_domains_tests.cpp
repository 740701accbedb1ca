/*
 * Tables of inputs and results for two functions: host_is_kept() decides whether a cookie's host
 * falls under a list of sites, and normalized_site() turns a typed entry into a site name or
 * refuses it. Both tables lean on near misses, such as names that share an ending but not a
 * domain.
 */
#include "cookies/cookie_domains.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sovex::cookies {
namespace {

struct KeptCase {
    const char* host;
    // Sites to keep; one that covers the host is enough.
    std::vector<std::string> kept;
    bool expected;
};

class HostIsKept : public ::testing::TestWithParam<KeptCase> {};

TEST_P(HostIsKept, FollowsTheSiteAndItsSubdomainsOnly)
{
    const KeptCase& row = GetParam();
    EXPECT_EQ(host_is_kept(row.host, row.kept), row.expected) << row.host;
}

INSTANTIATE_TEST_SUITE_P(Rows, HostIsKept, ::testing::Values(
    KeptCase {"example.com", {"example.com"}, true},
    KeptCase {".example.com", {"example.com"}, true},
    KeptCase {"shop.example.com", {"example.com"}, true},
    KeptCase {".shop.example.com", {"example.com"}, true},
    KeptCase {"a.b.example.com", {"example.com"}, true},
    KeptCase {"notexample.com", {"example.com"}, false},
    KeptCase {".notexample.com", {"example.com"}, false},
    KeptCase {"example.com.evil.net", {"example.com"}, false},
    KeptCase {"shop-example.com", {"example.com"}, false},
    KeptCase {"example.co", {"example.com"}, false},
    KeptCase {"xample.com", {"example.com"}, false},
    KeptCase {"com", {"example.com"}, false},
    KeptCase {"example.com", {"www.example.com"}, false},
    KeptCase {".example.com", {"www.example.com"}, false},
    KeptCase {"www.example.com", {"www.example.com"}, true},
    KeptCase {".www.example.com", {"www.example.com"}, true},
    KeptCase {"img.www.example.com", {"www.example.com"}, true},
    KeptCase {"Shop.EXAMPLE.com", {"example.com"}, true},
    KeptCase {"SHOP-EXAMPLE.COM", {"example.com"}, false},
    KeptCase {"example.com", {".example.com"}, true},
    KeptCase {"other.org", {"example.com", "other.org"}, true},
    KeptCase {"example.com", {}, false},
    KeptCase {"", {"example.com"}, false},
    KeptCase {"example.com", {""}, false},
    KeptCase {"localhost", {"localhost"}, true},
    KeptCase {"192.168.1.10", {"192.168.1.10"}, true},
    KeptCase {"10.192.168.1.10", {"192.168.1.10"}, true}));  // a host, not an address: treated as a name

struct SiteCase {
    const char* entry;
    // No value means that the entry is refused; otherwise this is the form it takes after
    // cleaning.
    std::optional<std::string> expected;
};

class NormalizedSite : public ::testing::TestWithParam<SiteCase> {};

TEST_P(NormalizedSite, AcceptsDomainNamesOnly)
{
    const SiteCase& row = GetParam();
    EXPECT_EQ(normalized_site(row.entry), row.expected) << '"' << row.entry << '"';
}

// Accepted entries lose surrounding blanks and one leading dot and become lower case:
// ".example.com" gives "example.com", but "..example.com" still starts with a dot and is refused.
// A name needs a dot inside, with localhost as the exception. Schemes, ports, paths, wildcards, a
// trailing dot and non-ASCII letters are refused, not trimmed away.
INSTANTIATE_TEST_SUITE_P(Rows, NormalizedSite, ::testing::Values(
    SiteCase {"example.com", "example.com"},
    SiteCase {"Example.COM", "example.com"},
    SiteCase {".example.com", "example.com"},
    SiteCase {"  shop.example.com\t", "shop.example.com"},
    SiteCase {"localhost", "localhost"},
    SiteCase {"LocalHost", "localhost"},
    SiteCase {"my-site_1.example.co.uk", "my-site_1.example.co.uk"},
    SiteCase {"192.168.1.10", "192.168.1.10"},
    SiteCase {"", std::nullopt},
    SiteCase {"   ", std::nullopt},
    SiteCase {".", std::nullopt},
    SiteCase {"example", std::nullopt},
    SiteCase {"https://example.com", std::nullopt},
    SiteCase {"example.com:8080", std::nullopt},
    SiteCase {"example.com/path", std::nullopt},
    SiteCase {"exa mple.com", std::nullopt},
    SiteCase {"example..com", std::nullopt},
    SiteCase {"example.com.", std::nullopt},
    SiteCase {"..example.com", std::nullopt},
    SiteCase {"-example.com", std::nullopt},
    SiteCase {"*.example.com", std::nullopt},
    SiteCase {"exämple.com", std::nullopt},
    SiteCase {"user@example.com", std::nullopt},
    SiteCase {"[::1]", std::nullopt}));

}  // namespace
}  // namespace sovex::cookies

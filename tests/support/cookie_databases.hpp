#pragma once
// Browser cookie databases for tests: a Chromium-shaped one made in the
// sandbox, and the hosts a database holds afterwards.

#include <filesystem>
#include <string>
#include <vector>

namespace sovex::test {

// A Chromium cookie database (the browser's own table layout) with one
// cookie per host given; any file already there is replaced.
void make_chromium_cookies(const std::filesystem::path& path, const std::vector<std::string>& hosts);

// Every cookie's host, in order; empty when the database cannot be read.
std::vector<std::string> hosts_in(const std::filesystem::path& path);

}  // namespace sovex::test

#pragma once

#include <filesystem>
#include <string_view>

namespace sovex {

// Full path of a file shipped beside the program; the disk is not consulted.
std::filesystem::path resource_path(std::string_view file_name);

}  // namespace sovex

/*
 * Joins a UTF-8 file name onto the folder of the running executable.
 */
#include "support/resources.hpp"

#include "platform/platform.hpp"

namespace sovex {

std::filesystem::path resource_path(std::string_view file_name)
{
    return platform::executable_dir() / platform::path_from_utf8(file_name);
}

}  // namespace sovex

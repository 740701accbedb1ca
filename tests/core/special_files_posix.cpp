#include "special_files.hpp"

#include <sys/stat.h>

namespace sovex::test {

bool make_fifo(const std::filesystem::path& path)
{
    return ::mkfifo(path.c_str(), 0600) == 0;
}

bool make_link_to_zero_device(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::create_symlink("/dev/zero", path, error);
    return !error;
}

}  // namespace sovex::test

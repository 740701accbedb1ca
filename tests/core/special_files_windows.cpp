#include "special_files.hpp"

namespace sovex::test {

// Windows keeps pipes and devices out of the folders a path names.
bool make_fifo(const std::filesystem::path&)
{
    return false;
}

bool make_link_to_zero_device(const std::filesystem::path&)
{
    return false;
}

}  // namespace sovex::test

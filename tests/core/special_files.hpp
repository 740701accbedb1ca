#pragma once
// File-system objects that are not regular files, made where the system has them.

#include <filesystem>

namespace sovex::test {

// A FIFO at `path`; false where the file system has none.
bool make_fifo(const std::filesystem::path& path);

// A symbolic link at `path` to a device that reads endless zeros; false where there is none.
bool make_link_to_zero_device(const std::filesystem::path& path);

}  // namespace sovex::test

#pragma once

#include <cstdint>
#include <string>

namespace sovex {

// "1.5 KB": one decimal, correctly rounded (ties to even), units B to TB in steps of 1024.
std::string format_bytes(std::uint64_t count);

}  // namespace sovex

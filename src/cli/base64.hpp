#pragma once
// Base64 with the standard alphabet and padding (RFC 4648), for a plan's
// path bytes.

#include <optional>
#include <string>
#include <string_view>

namespace sovex::cli {

std::string base64_encode(std::string_view bytes);
// Nothing when `text` is not base64: a length that is no multiple of 4, a
// character outside the alphabet, padding anywhere but at the end, or unused
// bits that are not zero (so that every byte string has one spelling).
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace sovex::cli

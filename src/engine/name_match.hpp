#pragma once
// The engine's ordinal comparisons that ignore the case of ASCII letters
// only: the platform's one case folder (platform/ascii_case.hpp).

#include "platform/ascii_case.hpp"

namespace sovex::engine_detail {

using platform::ascii_lower;
using platform::ends_with_folded;
using platform::equals_folded;
using platform::starts_with_folded;

}  // namespace sovex::engine_detail

#pragma once
// Whether a browser is running, one file per OS (browsers_posix.cpp,
// browsers_windows.cpp); Platform::running_browsers calls this.

#include "platform/platform.hpp"

#include <vector>

namespace sovex::platform::browsers {

std::vector<Browser> running(const std::vector<BrowserProfile>& profiles);

}  // namespace sovex::platform::browsers

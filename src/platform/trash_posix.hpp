#pragma once

namespace sovex::platform {

// Empties the freedesktop.org Trash, the POSIX Recycle Bin, without following
// any link out of it; false when anything stays.
bool empty_trash();

}  // namespace sovex::platform

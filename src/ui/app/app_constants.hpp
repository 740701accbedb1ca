#pragma once

#include "i18n/texts.hpp"

#include <string_view>

namespace sovex::ui {

inline constexpr std::string_view APP_NAME = "Sovex";
inline constexpr std::string_view APP_VENDOR = "Quendal";
inline constexpr std::string_view SUPPORT_URL = i18n::SUPPORT_URL;

// Window sizes of the main window, in logical pixels. The first size shrinks
// to a smaller screen; the minimum fits 1366x768 at 100 % and 1920x1080 at
// 150 % with a task bar and a title bar, the body scrolling below it.
inline constexpr int MAIN_WIDTH = 1180;
inline constexpr int MAIN_HEIGHT = 760;
inline constexpr int MAIN_MIN_WIDTH = 1020;
inline constexpr int MAIN_MIN_HEIGHT = 640;

// Timers, in milliseconds.
inline constexpr int METRICS_MS = 3000;

}  // namespace sovex::ui

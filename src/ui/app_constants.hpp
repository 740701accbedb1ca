#pragma once

#include "i18n/texts.hpp"

#include <string_view>

namespace sovex::ui {

inline constexpr std::string_view APP_NAME = "Sovex";
inline constexpr std::string_view APP_VENDOR = "Quendal";
inline constexpr std::string_view SUPPORT_URL = i18n::SUPPORT_URL;

// Window sizes of the main window, in pixels.
inline constexpr int MAIN_WIDTH = 1180;
inline constexpr int MAIN_HEIGHT = 760;
inline constexpr int MAIN_MIN_WIDTH = 1020;
inline constexpr int MAIN_MIN_HEIGHT = 700;

// Timers, in milliseconds.
inline constexpr int METRICS_MS = 3000;

}  // namespace sovex::ui

#pragma once

#include <QColor>
#include <QLatin1StringView>

namespace sovex::ui {

// The palette shared by the main window and every secondary window.
inline constexpr QLatin1StringView WINDOW_BG {"#091423"};
inline constexpr QLatin1StringView PANEL_BG {"#10233b"};
inline constexpr QLatin1StringView CARD_BG {"#132b46"};
inline constexpr QLatin1StringView ACCENT {"#1187ff"};
inline constexpr QLatin1StringView ACCENT_ALT {"#42b5ff"};
inline constexpr QLatin1StringView TEXT {"#eef6ff"};
inline constexpr QLatin1StringView MUTED {"#9bb2cb"};
inline constexpr QLatin1StringView WARN {"#ffd166"};

// Two colours with no role elsewhere.
inline constexpr QLatin1StringView LOG_BG {"#0a1a2d"};
inline constexpr QLatin1StringView FOOTER_BG {"#07111d"};

inline QColor color_of(QLatin1StringView hex)
{
    return QColor(QString(hex));
}

}  // namespace sovex::ui

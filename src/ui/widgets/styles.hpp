#pragma once

#include <QFont>
#include <QLatin1StringView>

class QApplication;
class QWidget;

namespace sovex::ui {

// Named widget styles, applied with set_widget_style.
inline constexpr QLatin1StringView BLUE_BUTTON {"Blue.TButton"};
inline constexpr QLatin1StringView GHOST_BUTTON {"Ghost.TButton"};
inline constexpr QLatin1StringView HORIZONTAL_PROGRESSBAR {"Horizontal.TProgressbar"};

// Backgrounds and text colours are roles too, so one style sheet for the
// whole program carries every colour.
enum class Background { window, panel, card, log, footer };
enum class Foreground { text, muted, accent_alt, warn };

// Fusion plus one application style sheet keyed by the style names above.
void configure_styles(QApplication& app);
QString style_sheet();

void set_widget_style(QWidget* widget, QLatin1StringView style);
void set_background(QWidget* widget, Background role);
void set_foreground(QWidget* widget, Foreground role);

// "Segoe UI", "Segoe UI Semibold" and "Consolas" with fallbacks for systems
// that lack them; sizes in points.
enum class FontRole { regular, semibold, mono };
QFont ui_font(FontRole role, int points);

}  // namespace sovex::ui

/*
 * Gives the program its dark look in two layers: a QPalette for what Qt draws from palette
 * colours, and one application style sheet built from a template by swapping @ names for colours.
 * Widgets are not given colours directly: set_widget_style, set_background and set_foreground
 * store a name in a dynamic property, and selectors in the sheet match that name. configure_styles
 * installs the style, the palette, the font and the sheet, in that order, on the application
 * object. ui_font serves both that default font and single widgets.
 */
#include "ui/widgets/styles.hpp"

#include "ui/widgets/palette.hpp"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QVariant>
#include <QWidget>

namespace sovex::ui {

namespace {

// The selectors in the style sheet spell these names out, so a rename here has to be made there
// too; otherwise the rules stop matching without any error.
const char* const STYLE_PROPERTY = "sovexStyle";
const char* const BG_PROPERTY = "sovexBg";
const char* const FG_PROPERTY = "sovexFg";

// The returned names are the values the sovexBg selectors compare with. "log" has rules only for
// QPlainTextEdit and QListWidget; the other four match any widget.
QLatin1StringView background_name(Background role)
{
    switch (role) {
    case Background::window: return QLatin1StringView("window");
    case Background::panel: return QLatin1StringView("panel");
    case Background::card: return QLatin1StringView("card");
    case Background::log: return QLatin1StringView("log");
    case Background::footer: return QLatin1StringView("footer");
    }
    // Reached only by a value outside the enumerators, since the switch returns for each of them.
    return QLatin1StringView("window");
}

QLatin1StringView foreground_name(Foreground role)
{
    switch (role) {
    case Foreground::text: return QLatin1StringView("text");
    case Foreground::muted: return QLatin1StringView("muted");
    case Foreground::accent_alt: return QLatin1StringView("accent_alt");
    case Foreground::warn: return QLatin1StringView("warn");
    }
    return QLatin1StringView("text");
}

// Message boxes, menus, scroll bars and file dialogs follow the dark palette,
// so nothing of the program flashes in the light default.
QPalette dark_palette()
{
    QPalette palette;
    // Without a colour group, setColor writes the active, inactive and disabled groups alike.
    palette.setColor(QPalette::Window, color_of(WINDOW_BG));
    palette.setColor(QPalette::WindowText, color_of(TEXT));
    palette.setColor(QPalette::Base, color_of(LOG_BG));
    palette.setColor(QPalette::AlternateBase, color_of(PANEL_BG));
    palette.setColor(QPalette::Text, color_of(TEXT));
    palette.setColor(QPalette::Button, color_of(PANEL_BG));
    palette.setColor(QPalette::ButtonText, color_of(TEXT));
    palette.setColor(QPalette::Highlight, color_of(ACCENT));
    palette.setColor(QPalette::HighlightedText, color_of(TEXT));
    palette.setColor(QPalette::ToolTipBase, color_of(CARD_BG));
    palette.setColor(QPalette::ToolTipText, color_of(TEXT));
    palette.setColor(QPalette::PlaceholderText, color_of(MUTED));
    // The shades a style can use for edges and bevels, from lightest to darkest, so that raised
    // frames stay within the dark range.
    palette.setColor(QPalette::Light, color_of(CARD_BG));
    palette.setColor(QPalette::Midlight, color_of(CARD_BG));
    palette.setColor(QPalette::Mid, color_of(PANEL_BG));
    palette.setColor(QPalette::Dark, color_of(WINDOW_BG));
    palette.setColor(QPalette::Shadow, color_of(FOOTER_BG));
    // These have to follow the calls above: setting Text for all groups later would put the
    // enabled colour back on disabled widgets.
    palette.setColor(QPalette::Disabled, QPalette::Text, color_of(MUTED));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, color_of(MUTED));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, color_of(MUTED));
    return palette;
}

// The whole program's look; "@NAME" stands for the palette colour of that name.
constexpr char STYLE_SHEET_TEMPLATE[] = R"(
QMainWindow { background-color: @WINDOW_BG; }
*[sovexBg="window"] { background-color: @WINDOW_BG; }
*[sovexBg="panel"] { background-color: @PANEL_BG; }
*[sovexBg="card"] { background-color: @CARD_BG; }
*[sovexBg="footer"] { background-color: @FOOTER_BG; }
QLabel { background: transparent; }
QLabel[sovexFg="text"], sovex--ui--ValueLabel[sovexFg="text"] { color: @TEXT; }
QLabel[sovexFg="muted"], sovex--ui--ValueLabel[sovexFg="muted"] { color: @MUTED; }
QLabel[sovexFg="accent_alt"], sovex--ui--ValueLabel[sovexFg="accent_alt"] { color: @ACCENT_ALT; }
QLabel[sovexFg="warn"], sovex--ui--ValueLabel[sovexFg="warn"] { color: @WARN; }
QCheckBox { color: @TEXT; background: transparent; border: 1px solid transparent; border-radius: 4px; padding: 1px 4px; }
QCheckBox:focus { border-color: @ACCENT_ALT; }
QCheckBox:disabled { color: @MUTED; }

QPushButton[sovexStyle="Blue.TButton"] {
    background-color: @ACCENT; color: @TEXT; border: 0px solid @ACCENT;
    border-radius: 6px; padding: 9px 14px;
}
QPushButton[sovexStyle="Blue.TButton"]:hover { background-color: @ACCENT_ALT; }
QPushButton[sovexStyle="Blue.TButton"]:focus { border: 2px solid @TEXT; padding: 7px 12px; }
QPushButton[sovexStyle="Ghost.TButton"] {
    background-color: @PANEL_BG; color: @TEXT; border: 1px solid #2b5078;
    border-radius: 6px; padding: 8px 13px;
}
QPushButton[sovexStyle="Ghost.TButton"]:hover { background-color: @CARD_BG; }
QPushButton[sovexStyle="Ghost.TButton"]:focus { border-color: @ACCENT; }
/* A control that can do nothing now says so, both styles alike: muted text on
   the panel colour in a faint edge, the same under the pointer, and the same
   size as when enabled, so nothing moves. */
QPushButton[sovexStyle="Blue.TButton"]:disabled, QPushButton[sovexStyle="Blue.TButton"]:disabled:hover {
    background-color: @PANEL_BG; color: @MUTED; border: 1px solid @CARD_BG; padding: 8px 13px;
}
QPushButton[sovexStyle="Ghost.TButton"]:disabled, QPushButton[sovexStyle="Ghost.TButton"]:disabled:hover {
    background-color: @PANEL_BG; color: @MUTED; border-color: @CARD_BG;
}

QProgressBar[sovexStyle="Horizontal.TProgressbar"] {
    background-color: @PANEL_BG; border: 1px solid @PANEL_BG; border-radius: 0px;
    min-height: 12px; max-height: 12px;
}
QProgressBar[sovexStyle="Horizontal.TProgressbar"]::chunk { background-color: @ACCENT; border: 0px; }

QPlainTextEdit[sovexBg="log"], QListWidget[sovexBg="log"] {
    background-color: @LOG_BG; color: @TEXT; border: 1px solid @LOG_BG;
    selection-background-color: @ACCENT; selection-color: @TEXT;
}
QPlainTextEdit[sovexBg="log"]:focus, QListWidget[sovexBg="log"]:focus, QTreeView:focus { border: 1px solid @ACCENT_ALT; }
QScrollArea, QScrollArea > QWidget > QWidget#body_viewport { background-color: @WINDOW_BG; border: 0px; }

QScrollBar:vertical { background: @WINDOW_BG; width: 12px; margin: 0px; border: 0px; }
QScrollBar::handle:vertical { background: #2b4c72; min-height: 32px; border-radius: 4px; margin: 2px; }
QScrollBar::handle:vertical:hover { background: #3a6696; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; border: 0px; background: none; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }
QPlainTextEdit QScrollBar:vertical { background: @LOG_BG; }

QMenuBar { background-color: @FOOTER_BG; color: @TEXT; }
QMenuBar::item { background: transparent; padding: 4px 10px; }
QMenuBar::item:selected { background-color: @CARD_BG; }
QMenu { background-color: @PANEL_BG; color: @TEXT; border: 1px solid @CARD_BG; }
QMenu::item { padding: 5px 26px 5px 20px; }
QMenu::item:selected { background-color: @ACCENT; }
QMenu::item:disabled, QMenu::item:disabled:selected { color: @MUTED; background-color: transparent; }
QMenu::separator { height: 1px; background: @CARD_BG; margin: 4px 8px; }
)";

}  // namespace

QString style_sheet()
{
    // Buttons in the template keep border plus padding constant, so focus and disabling do not
    // move them: the blue one has 0 + 9 pixels above its text, 2 + 7 with focus and 1 + 8 when
    // disabled. A changed border width needs the padding changed with it.
    QString sheet = QString::fromLatin1(STYLE_SHEET_TEMPLATE);
    // Each name is replaced throughout the sheet. A name missing from this table would stay in the
    // sheet as plain text, so a new @ name in the template needs an entry here.
    const std::pair<QLatin1StringView, QLatin1StringView> colours[] = {
        {QLatin1StringView("@WINDOW_BG"), WINDOW_BG}, {QLatin1StringView("@PANEL_BG"), PANEL_BG},
        {QLatin1StringView("@CARD_BG"), CARD_BG},     {QLatin1StringView("@ACCENT_ALT"), ACCENT_ALT},
        {QLatin1StringView("@ACCENT"), ACCENT},       {QLatin1StringView("@TEXT"), TEXT},
        {QLatin1StringView("@MUTED"), MUTED},         {QLatin1StringView("@WARN"), WARN},
        {QLatin1StringView("@LOG_BG"), LOG_BG},       {QLatin1StringView("@FOOTER_BG"), FOOTER_BG},
    };
    // @ACCENT_ALT comes before @ACCENT so the shorter name cannot eat the longer one.
    for (const auto& [name, colour] : colours)
        sheet.replace(name, colour);
    return sheet;
}

void configure_styles(QApplication& app)
{
    // create returns null when the style is not available, and the application then keeps the
    // style it has. setStyle takes ownership of the object.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    // Set after the style, because a change of style can reset the application palette.
    app.setPalette(dark_palette());
    // Buttons, menus and Qt's dialogs in the same face as the rest, at the
    // platform's size: Windows' Segoe UI, else a close sans face. The
    // platform's own choice may be a face that is not there (Wine's Tahoma),
    // whose fallback is a serif.
    const int points = app.font().pointSize();
    // pointSize is -1 for a font sized in pixels, and setPointSize needs a positive number, hence
    // the 9.
    app.setFont(ui_font(FontRole::regular, points > 0 ? points : 9));
    app.setStyleSheet(style_sheet());
}

void set_widget_style(QWidget* widget, QLatin1StringView style)
{
    // Qt does not look at property selectors again when a dynamic property changes. On a widget
    // already polished, the new look needs a style unpolish and polish.
    widget->setProperty(STYLE_PROPERTY, QString(style));
}

void set_background(QWidget* widget, Background role)
{
    widget->setProperty(BG_PROPERTY, QString(background_name(role)));
    // A QWidget subclass does not paint a style sheet background by itself; this attribute makes
    // Qt draw it before paintEvent.
    widget->setAttribute(Qt::WA_StyledBackground, true);
}

void set_foreground(QWidget* widget, Foreground role)
{
    // The sheet has sovexFg rules for QLabel and ValueLabel only; on an unrelated widget class the
    // property changes no colour. A selector writes the namespace's :: as --, hence
    // sovex--ui--ValueLabel.
    widget->setProperty(FG_PROPERTY, QString(foreground_name(role)));
}

QFont ui_font(FontRole role, int points)
{
    QFont font;
    switch (role) {
    case FontRole::regular:
        // Qt tries the families in order and takes the first one installed; the style hint guides
        // the choice when none of them is.
        font.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                          QStringLiteral("DejaVu Sans")});
        font.setStyleHint(QFont::SansSerif);
        break;
    case FontRole::semibold:
        // Windows names the face "Segoe UI" with weight 600; older systems
        // list "Segoe UI Semibold" as a family of its own.
        font.setFamilies({QStringLiteral("Segoe UI Semibold"), QStringLiteral("Segoe UI"),
                          QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
        font.setStyleHint(QFont::SansSerif);
        // Makes plain "Segoe UI" and the fallbacks heavier too, as their names do not carry the
        // weight.
        font.setWeight(QFont::DemiBold);
        break;
    case FontRole::mono:
        font.setFamilies({QStringLiteral("Consolas"), QStringLiteral("Liberation Mono"),
                          QStringLiteral("DejaVu Sans Mono")});
        font.setStyleHint(QFont::TypeWriter);
        break;
    }
    font.setPointSize(points);
    return font;
}

}  // namespace sovex::ui

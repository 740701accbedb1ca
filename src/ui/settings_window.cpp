// The settings window: the choice of the interface language.
#include "i18n/texts.hpp"
#include "ui/control_style.hpp"
#include "ui/qt_text.hpp"
#include "ui/secondary_window.hpp"
#include "ui/sovex_app.hpp"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace sovex::ui {

namespace {

constexpr int SETTINGS_WIDTH = 420;
constexpr int SETTINGS_HEIGHT = 220;
constexpr int SETTINGS_MIN_WIDTH = 380;
constexpr int SETTINGS_MIN_HEIGHT = 200;

// Both ways, like a check box: the list shows the value's display name and
// a choice sets the value. The choice outlives the window, so an unapplied
// one shows again in the next window.
void bind_choice(QComboBox* list, BoundText& value)
{
    const auto show = [list, &value] {
        const int index = list->findText(value.get());
        if (index >= 0)
            list->setCurrentIndex(index);
    };
    show();
    QObject::connect(&value, &BoundSignal::changed, list, show);
    QObject::connect(list, &QComboBox::currentIndexChanged, &value, [list, &value](int index) {
        if (index >= 0)
            value.set(list->itemText(index));
    });
}

QComboBox* make_language_list(BoundText& choice)
{
    auto* list = new QComboBox;
    list->setObjectName(QStringLiteral("language_list"));
    list->setEditable(false);
    list->setFont(ui_font(FontRole::regular, 11));
    list->setCursor(Qt::PointingHandCursor);
    list->setStyle(control_style());
    list->setMinimumHeight(34);
    for (const auto& option : i18n::LANGUAGE_OPTIONS)
        list->addItem(qs(option.display_name));
    bind_choice(list, choice);
    return list;
}

}  // namespace

void SovexApp::open_settings_window()
{
    const std::optional<OpenedWindow> opened
        = open_in_slot(settings_window, this, text("settings_title"), QStringLiteral("settings"));
    if (!opened)
        return;
    auto [window, content, grid] = *opened;
    // Smaller than every other secondary window: the minimum goes first, or
    // the base minimum would hold the size up.
    window->setMinimumSize(SETTINGS_MIN_WIDTH, SETTINGS_MIN_HEIGHT);
    window->resize(SETTINGS_WIDTH, SETTINGS_HEIGHT);
    place(grid, make_heading(text("settings"), 20), {0, 0}, Sticky::left);
    place(grid, make_label(text("language"), Foreground::muted, ui_font(FontRole::regular, 11)), {1, 0},
          Sticky::left, {0, 20, 0, 8});
    place(grid, make_language_list(language_choice), {2, 0}, Sticky::fill_x);
    place(grid, make_button(text("apply"), BLUE_BUTTON, [this] { apply_language(); }), {3, 0}, Sticky::left,
          {0, 18, 0, 0});
    close_rows(content, 4);
    window->show();
}

}  // namespace sovex::ui

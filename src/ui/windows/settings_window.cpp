#include "ui/windows/settings_window.hpp"

#include "engine/cleaner_engine.hpp"
#include "i18n/texts.hpp"
#include "ui/app/app_state.hpp"
#include "ui/review/filter_controls.hpp"
#include "ui/windows/auto_clean_controls.hpp"
#include "ui/widgets/control_style.hpp"
#include "ui/widgets/qt_text.hpp"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace sovex::ui {

namespace {

constexpr int SETTINGS_WIDTH = 1040;
constexpr int SETTINGS_HEIGHT = 720;
constexpr int SETTINGS_MIN_WIDTH = 900;
constexpr int SETTINGS_MIN_HEIGHT = 600;
// Between the two columns: what every run follows, and automatic cleaning.
constexpr int COLUMN_GAP = 28;

// Both ways, like a check box: the list shows the chosen language's name
// and a choice sets its code. The choice outlives the window, so an
// unapplied one shows again in the next window.
void bind_choice(QComboBox* list, UserSettings& settings)
{
    const BoundValue<std::string>& choice = settings.language_choice();
    const auto show = [list, &choice] {
        const int index = list->findData(qs(choice.get()));
        if (index >= 0)
            list->setCurrentIndex(index);
    };
    show();
    QObject::connect(&choice, &BoundSignal::changed, list, show);
    QObject::connect(list, &QComboBox::currentIndexChanged, &choice, [list, &settings](int index) {
        if (index >= 0)
            settings.choose_language(utf8(list->itemData(index).toString()));
    });
}

QComboBox* make_language_list(UserSettings& settings)
{
    auto* list = new QComboBox;
    list->setObjectName(QStringLiteral("language_list"));
    list->setEditable(false);
    list->setFont(ui_font(FontRole::regular, 11));
    list->setCursor(Qt::PointingHandCursor);
    list->setStyle(control_style());
    list->setMinimumHeight(34);
    for (const auto& option : i18n::LANGUAGE_OPTIONS)
        list->addItem(qs(option.display_name), qs(option.code));
    bind_choice(list, settings);
    return list;
}

}  // namespace

SettingsWindow::SettingsWindow(QWidget* owner, AppState& state, AutoCleaning& auto_cleaning, Dialogs& dialogs,
                               const CleanerEngine& engine, std::function<void()> apply_language)
    : SecondaryWindow(owner, state.text("settings_title"), QStringLiteral("settings"))
{
    // Its own minimum, not the base one: the minimum goes first, or the base
    // minimum would hold the size up.
    setMinimumSize(SETTINGS_MIN_WIDTH, SETTINGS_MIN_HEIGHT);
    resize_within_screen(this, {SETTINGS_WIDTH, SETTINGS_HEIGHT});
    QGridLayout* grid = content_grid();
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    place(grid, make_heading(state.text("settings"), 20), {0, 0, 1, 2}, Sticky::left);
    place(grid, make_label(state.text("language"), Foreground::muted, ui_font(FontRole::regular, 11)), {1, 0},
          Sticky::left, {0, 20, 0, 8});
    place(grid, make_language_list(state.settings), {2, 0}, Sticky::fill_x);
    place(grid, make_button(state.text("apply"), BLUE_BUTTON, std::move(apply_language)), {3, 0}, Sticky::left,
          {0, 12, 0, 0});
    // What every run leaves alone; saved as soon as it changes.
    const auto section = [](const QString& text) {
        return make_label(text, Foreground::text, ui_font(FontRole::semibold, 12));
    };
    place(grid, section(state.text("age_label")), {4, 0}, Sticky::left, {0, 22, 0, 8});
    place(grid, make_age_choice(state), {5, 0}, Sticky::fill_x);
    place(grid, section(state.text("keep_title")), {6, 0}, Sticky::left, {0, 22, 0, 6});
    place(grid, make_keep_editor(state, dialogs, content()), {7, 0}, Sticky::fill);
    grid->setRowStretch(7, 1);
    // Beside, in a column of its own so its rows do not space out the left
    // ones: what the system runs by itself (the task may have run since the
    // window was last open), then the sites whose cookies stay.
    auto_cleaning.refresh();
    QFrame* beside = make_region(content(), QStringLiteral("settings_beside"), Background::window, {});
    QGridLayout* column = grid_of(beside);
    column->setColumnStretch(0, 1);
    place(column, section(state.text("auto_title")), {0, 0}, Sticky::left, {0, 20, 0, 8});
    place(column, make_auto_clean_controls(state, auto_cleaning, dialogs, engine.catalogue_kind(), beside), {1, 0},
          Sticky::fill_x);
    place(column, section(state.text("cookie_keep_title")), {2, 0}, Sticky::left, {0, 22, 0, 6});
    place(column, make_cookie_keep_editor(state, dialogs, engine, beside), {3, 0}, Sticky::fill);
    column->setRowStretch(3, 1);
    place(grid, beside, {1, 1, 7, 1}, Sticky::fill, {COLUMN_GAP, 0, 0, 0});
}

}  // namespace sovex::ui

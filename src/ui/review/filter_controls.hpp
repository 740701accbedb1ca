#pragma once
// The controls of what every run leaves alone, shown in the settings window
// and (the age) in the custom cleaning window; both edit the same values.

class QComboBox;
class QFrame;
class QWidget;

namespace sovex {
class CleanerEngine;
}

namespace sovex::ui {

class AppState;
class Dialogs;

// "Keep recently changed files": no, or one of the offered ages.
QComboBox* make_age_choice(AppState& state);

// The keep list with its three buttons: add a folder, add a name, remove
// the selected entries.
QFrame* make_keep_editor(AppState& state, Dialogs& dialogs, QWidget* parent);

// The sites whose cookies stay, with their buttons: add a site, pick from
// the sites the browsers' cookie databases hold, remove the selected ones.
QFrame* make_cookie_keep_editor(AppState& state, Dialogs& dialogs, const CleanerEngine& engine, QWidget* parent);

}  // namespace sovex::ui

#pragma once
// The controls of what every run leaves alone, shown in the settings window
// and (the age) in the custom cleaning window; both edit the same values.

class QComboBox;
class QFrame;
class QWidget;

namespace sovex::ui {

class AppState;
class Dialogs;

// "Keep recently changed files": no, or one of the offered ages.
QComboBox* make_age_choice(AppState& state);

// The keep list with its three buttons: add a folder, add a name, remove
// the selected entries.
QFrame* make_keep_editor(AppState& state, Dialogs& dialogs, QWidget* parent);

}  // namespace sovex::ui

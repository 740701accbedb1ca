#pragma once

class QWidget;

namespace sovex::ui {

class AppState;
class Dialogs;

// While the settings file cannot be used: names it and what is wrong, and
// offers to move it aside ("<name>.broken") and go on with the defaults.
// Keeping it, to fix by hand, is the default answer. Asked at start and at
// every run refused meanwhile. True when the file was reset.
bool offer_settings_reset(AppState& state, Dialogs& dialogs, QWidget* parent);

}  // namespace sovex::ui

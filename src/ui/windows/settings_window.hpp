#pragma once

#include "ui/windows/secondary_window.hpp"

#include <functional>

namespace sovex {
class CleanerEngine;
}

namespace sovex::ui {

class AppState;
class AutoCleaning;
class Dialogs;

// The settings window: the choice of the interface language, applied by
// `apply_language`; the age of files every run leaves alone and the keep
// list and the sites whose cookies stay, saved at each change; automatic
// cleaning, saved with its button.
class SettingsWindow final : public SecondaryWindow {
    Q_OBJECT
public:
    SettingsWindow(QWidget* owner, AppState& state, AutoCleaning& auto_cleaning, Dialogs& dialogs,
                   const CleanerEngine& engine, std::function<void()> apply_language);
};

}  // namespace sovex::ui

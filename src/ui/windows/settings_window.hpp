#pragma once

#include "platform/platform.hpp"
#include "ui/windows/secondary_window.hpp"

#include <functional>

namespace sovex::ui {

class AppState;
class AutoCleaning;
class Dialogs;

// The settings window: the choice of the interface language, applied by
// `apply_language`; the age of files every run leaves alone and the keep
// list, saved at each change; automatic cleaning, saved with its button.
class SettingsWindow final : public SecondaryWindow {
    Q_OBJECT
public:
    SettingsWindow(QWidget* owner, AppState& state, AutoCleaning& auto_cleaning, Dialogs& dialogs,
                   platform::CatalogueKind kind, std::function<void()> apply_language);
};

}  // namespace sovex::ui

#pragma once

#include "ui/secondary_window.hpp"

#include <functional>

namespace sovex::ui {

class AppState;

// The settings window: the choice of the interface language, applied by
// `apply_language`.
class SettingsWindow final : public SecondaryWindow {
    Q_OBJECT
public:
    SettingsWindow(QWidget* owner, AppState& state, std::function<void()> apply_language);
};

}  // namespace sovex::ui

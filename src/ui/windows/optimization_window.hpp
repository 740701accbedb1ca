#pragma once

#include "ui/windows/secondary_window.hpp"

namespace sovex::ui {

class AppState;
class SystemActions;

// The optimization window: the live machine status and the startup-apps page.
class OptimizationWindow final : public SecondaryWindow {
    Q_OBJECT
public:
    OptimizationWindow(QWidget* owner, const AppState& state, SystemActions& actions);
};

}  // namespace sovex::ui

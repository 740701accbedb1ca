#pragma once

#include "ui/windows/secondary_window.hpp"

namespace sovex::ui {

class AppState;
class RunController;

// The custom cleaning window: the section check boxes and the runs of the
// selection. Every text here is fixed Italian, whatever the language.
class CustomCleanWindow final : public SecondaryWindow {
    Q_OBJECT
public:
    CustomCleanWindow(QWidget* owner, AppState& state, RunController& runs);
};

}  // namespace sovex::ui

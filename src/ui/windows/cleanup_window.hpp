#pragma once

#include "ui/windows/secondary_window.hpp"

namespace sovex::ui {

class AppState;
class RunController;

// The cleanup window: the cleanup sequence, a scan of the selection and a
// full cleanup.
class CleanupWindow final : public SecondaryWindow {
    Q_OBJECT
public:
    CleanupWindow(QWidget* owner, const AppState& state, RunController& runs);
};

}  // namespace sovex::ui

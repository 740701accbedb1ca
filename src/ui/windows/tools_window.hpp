#pragma once

#include "ui/windows/secondary_window.hpp"

namespace sovex::ui {

class AppState;
class SystemActions;

// The Windows tools window: Disk Cleanup, its advanced run, DISM and Storage Sense.
class ToolsWindow final : public SecondaryWindow {
    Q_OBJECT
public:
    ToolsWindow(QWidget* owner, const AppState& state, SystemActions& actions);
};

}  // namespace sovex::ui

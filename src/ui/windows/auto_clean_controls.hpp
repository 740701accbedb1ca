#pragma once

#include "platform/platform.hpp"

class QFrame;
class QWidget;

namespace sovex::ui {

class AppState;
class AutoCleaning;
class Dialogs;

// The settings window's automatic cleaning: the schedule, the free-space
// limit, the sections it cleans, the save button with the schedule's state
// under it, and the recent runs. A choice takes effect only when saved,
// since saving asks the system to register its task.
QFrame* make_auto_clean_controls(AppState& state, AutoCleaning& auto_cleaning, Dialogs& dialogs,
                                 platform::CatalogueKind kind, QWidget* parent);

}  // namespace sovex::ui

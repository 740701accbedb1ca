#pragma once

class QFrame;
class QScrollArea;
class QWidget;

namespace sovex::ui {

struct MainActions;

// The four regions of the main window and the four cards of its body; each
// binds its labels to the state's values.
QFrame* build_header(const MainActions& app, QWidget* parent);
QFrame* build_progress_strip(const MainActions& app, QWidget* parent);
// The cards, filling `area` and scrolling in it when the window is too short.
void build_body(const MainActions& app, QScrollArea* area);
QFrame* build_footer(const MainActions& app, QWidget* parent);

}  // namespace sovex::ui

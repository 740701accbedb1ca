#pragma once

class QFrame;
class QWidget;

namespace sovex::ui {

class SovexApp;

// The four regions of the main window and the four cards of its body; each
// binds its labels to the application's values.
QFrame* build_header(SovexApp& app, QWidget* parent);
QFrame* build_progress_strip(SovexApp& app, QWidget* parent);
QWidget* build_body(SovexApp& app);
QFrame* build_footer(SovexApp& app, QWidget* parent);

}  // namespace sovex::ui

#pragma once

class QStyle;

namespace sovex::ui {

// Fusion with the tick field of a check box and the frame and arrow of a
// choice list drawn in the palette's colours. Under the program's style sheet both
// would take their colours from transparent backgrounds and vanish. One for
// the whole program, owned by the application, which outlives every widget.
QStyle* control_style();

}  // namespace sovex::ui

// Entry points whose exports are not built yet; the menu and the buttons
// already call them.
#include "ui/sovex_app.hpp"

namespace sovex::ui {

void SovexApp::export_txt() {}
void SovexApp::export_pdf() {}

}  // namespace sovex::ui

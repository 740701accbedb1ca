// Entry points whose windows and exports are not built yet; the menu and the
// buttons already call them.
#include "ui/dialogs.hpp"
#include "ui/sovex_app.hpp"

namespace sovex::ui {

void SovexApp::open_custom_clean_window() {}
void SovexApp::open_cleanup_window() {}
void SovexApp::open_optimization_window() {}
void SovexApp::open_tools_window() {}
void SovexApp::open_settings_window() {}
void SovexApp::export_txt() {}
void SovexApp::export_pdf() {}

void SovexApp::show_mac_info()
{
    dialogs_->information(this, QStringLiteral("Per macOS la logica cambia: niente registry cleaner o prefetch.\n"
                                               "\n"
                                               "Da pulire seriamente:\n"
                                               "- ~/Library/Caches\n"
                                               "- browser cache e storage\n"
                                               "- log applicazioni\n"
                                               "- Mail Downloads\n"
                                               "- Xcode DerivedData se presente\n"
                                               "- cache OneDrive, Dropbox e Google Drive\n"
                                               "- Cestino\n"
                                               "\n"
                                               "Se vuoi, nel prossimo passaggio posso preparare anche una roadmap Mac "
                                               "separata."));
}

}  // namespace sovex::ui

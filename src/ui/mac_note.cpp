// The note on macOS, reached from the Help menu; fixed Italian in every language.
#include "ui/dialogs.hpp"
#include "ui/sovex_app.hpp"

namespace sovex::ui {

// Opens one information dialog that lists, in Italian, what is worth cleaning on macOS, such as
// caches, logs and the trash. It only informs: nothing is scanned or deleted, and no setting is
// read.
void SovexApp::show_mac_info()
{
    // Adjacent pieces join into one string at compile time, so a line breaks only at a written \n;
    // the last two pieces have none between them and read as one sentence.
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

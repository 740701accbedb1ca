// The menu bar: fixed Italian labels in every language.
#include "ui/sovex_app.hpp"

#include <QMenu>
#include <QMenuBar>

namespace sovex::ui {

void SovexApp::build_menu()
{
    auto* bar = new QMenuBar(this);
    const auto entry = [this](QMenu* menu, const char* label, void (SovexApp::*operation)()) {
        menu->addAction(QString::fromLatin1(label), this, operation);
    };

    QMenu* file = bar->addMenu(QStringLiteral("File"));
    entry(file, "Analizza disco", &SovexApp::run_scan);
    entry(file, "Pulizia completa", &SovexApp::run_clean);
    entry(file, "Pulizia personalizzata", &SovexApp::open_custom_clean_window);
    file->addSeparator();
    entry(file, "Esporta report TXT", &SovexApp::export_txt);
    entry(file, "Esporta report PDF", &SovexApp::export_pdf);
    file->addSeparator();
    file->addAction(QStringLiteral("Esci"), this, &QWidget::close);

    QMenu* tools = bar->addMenu(QStringLiteral("Strumenti"));
    entry(tools, "Pulizia", &SovexApp::open_cleanup_window);
    entry(tools, "Ottimizzazione", &SovexApp::open_optimization_window);
    entry(tools, "Strumenti Windows", &SovexApp::open_tools_window);

    QMenu* settings = bar->addMenu(QStringLiteral("Impostazioni"));
    entry(settings, "Impostazioni", &SovexApp::open_settings_window);
    entry(settings, "Preferenze di pulizia", &SovexApp::open_custom_clean_window);

    QMenu* help = bar->addMenu(QStringLiteral("Aiuto"));
    entry(help, "Assistenza Quendal", &SovexApp::open_support_page);
    entry(help, "Info Mac", &SovexApp::show_mac_info);

    // Replaces (and deletes) the previous bar after a rebuild.
    setMenuBar(bar);
}

}  // namespace sovex::ui

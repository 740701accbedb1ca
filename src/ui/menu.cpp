// The menu bar: fixed Italian labels in every language, each menu with its
// Alt+letter (F, S, I, A).
#include "ui/app_state.hpp"
#include "ui/main_window.hpp"
#include "ui/report_exporter.hpp"
#include "ui/run_controller.hpp"
#include "ui/system_actions.hpp"
#include "ui/window_slots.hpp"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <functional>

namespace sovex::ui {

void MainWindow::build_menu()
{
    auto* bar = new QMenuBar(this);
    const auto entry = [this](QMenu* menu, const char* label, std::function<void()> operation) {
        return menu->addAction(QString::fromLatin1(label), this, std::move(operation));
    };
    const MainActions& app = actions_;

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    entry(file, "Analizza disco", [&app] { app.runs.run_scan(); });
    entry(file, "Pulizia completa", [&app] { app.runs.run_clean(); });
    entry(file, "Pulizia personalizzata", [&app] { app.windows.open_custom_clean_window(); });
    bind_enabled(entry(file, "Dettagli analisi", [&app] { app.windows.open_review_window(); }), app.state.run.review_ready());
    file->addSeparator();
    entry(file, "Esporta report TXT", [&app] { app.exporter.export_txt(); });
    entry(file, "Esporta report PDF", [&app] { app.exporter.export_pdf(); });
    file->addSeparator();
    file->addAction(QStringLiteral("Esci"), this, &QWidget::close);

    QMenu* tools = bar->addMenu(QStringLiteral("&Strumenti"));
    entry(tools, "Pulizia", [&app] { app.windows.open_cleanup_window(); });
    entry(tools, "Ottimizzazione", [&app] { app.windows.open_optimization_window(); });
    QAction* windows_tools = entry(tools, "Strumenti Windows", [&app] { app.windows.open_tools_window(); });
    if (!app.actions.windows_tools_available()) {
        windows_tools->setEnabled(false);
        windows_tools->setToolTip(app.state.text("windows_tools_note"));
        tools->setToolTipsVisible(true);
    }

    QMenu* settings = bar->addMenu(QStringLiteral("&Impostazioni"));
    entry(settings, "Impostazioni", [&app] { app.windows.open_settings_window(); });
    entry(settings, "Preferenze di pulizia", [&app] { app.windows.open_custom_clean_window(); });

    QMenu* help = bar->addMenu(QStringLiteral("&Aiuto"));
    entry(help, "Assistenza Quendal", [&app] { app.actions.open_support_page(); });
    entry(help, "Info Mac", [&app] { app.actions.show_mac_info(); });

    // The application's face on the bar and its menus, set on them: the
    // platform gives menus a font of its own, again when the screen's scale changes.
    for (QWidget* widget : {static_cast<QWidget*>(bar), static_cast<QWidget*>(file), static_cast<QWidget*>(tools),
                            static_cast<QWidget*>(settings), static_cast<QWidget*>(help)})
        widget->setFont(QApplication::font());

    // Replaces (and deletes) the previous bar after a rebuild.
    setMenuBar(bar);
}

}  // namespace sovex::ui

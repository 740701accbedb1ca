// The menu bar: fixed labels (fixed_texts.hpp) in every language, each menu
// with its Alt+letter (F, S, I, A).
#include "ui/app/app_state.hpp"
#include "ui/app/fixed_texts.hpp"
#include "ui/app/system_actions.hpp"
#include "ui/main_window/main_window.hpp"
#include "ui/main_window/window_slots.hpp"
#include "ui/report/report_exporter.hpp"
#include "ui/run/run_controller.hpp"
#include "ui/widgets/qt_text.hpp"
#include "ui/windows/windows_only.hpp"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <functional>
#include <string_view>

namespace sovex::ui {

void MainWindow::build_menu()
{
    auto* bar = new QMenuBar(this);
    const auto entry = [this](QMenu* menu, std::string_view label, std::function<void()> operation) {
        return menu->addAction(qs(label), this, std::move(operation));
    };
    const MainActions& app = actions_;

    QMenu* file = bar->addMenu(qs(fixed::MENU_FILE));
    entry(file, fixed::SCAN_DISK, [&app] { app.runs.run_scan(); });
    entry(file, fixed::FULL_CLEAN, [&app] { app.runs.run_clean(); });
    entry(file, fixed::CUSTOM_CLEAN, [&app] { app.windows.open_custom_clean_window(); });
    bind_enabled(entry(file, fixed::SCAN_DETAILS, [&app] { app.windows.open_review_window(); }), app.state.run.review_ready());
    file->addSeparator();
    entry(file, fixed::EXPORT_TXT, [&app] { app.exporter.export_txt(); });
    entry(file, fixed::EXPORT_PDF, [&app] { app.exporter.export_pdf(); });
    file->addSeparator();
    file->addAction(qs(fixed::QUIT), this, &QWidget::close);

    QMenu* tools = bar->addMenu(qs(fixed::MENU_TOOLS));
    entry(tools, fixed::CLEANUP, [&app] { app.windows.open_cleanup_window(); });
    entry(tools, fixed::OPTIMIZATION, [&app] { app.windows.open_optimization_window(); });
    QAction* windows_tools = entry(tools, fixed::WINDOWS_TOOLS, [&app] { app.windows.open_tools_window(); });
    if (disable_unless_windows(app.state, app.actions, windows_tools))
        tools->setToolTipsVisible(true);

    QMenu* settings = bar->addMenu(qs(fixed::MENU_SETTINGS));
    entry(settings, fixed::SETTINGS, [&app] { app.windows.open_settings_window(); });
    entry(settings, fixed::CLEAN_PREFERENCES, [&app] { app.windows.open_custom_clean_window(); });

    QMenu* help = bar->addMenu(qs(fixed::MENU_HELP));
    entry(help, fixed::SUPPORT, [&app] { app.actions.open_support_page(); });
    entry(help, fixed::MAC_INFO, [&app] { app.actions.show_mac_info(); });

    // The application's face on the bar and its menus, set on them: the
    // platform gives menus a font of its own, again when the screen's scale changes.
    for (QWidget* widget : {static_cast<QWidget*>(bar), static_cast<QWidget*>(file), static_cast<QWidget*>(tools),
                            static_cast<QWidget*>(settings), static_cast<QWidget*>(help)})
        widget->setFont(QApplication::font());

    // Replaces (and deletes) the previous bar after a rebuild.
    setMenuBar(bar);
}

}  // namespace sovex::ui

// Applying a language and rebuilding the interface in it. A run in progress
// is left alone: the rebuilt widgets bind to the same values it updates.
#include "i18n/texts.hpp"
#include "ui/qt_text.hpp"
#include "ui/sovex_app.hpp"

#include <QMenuBar>

namespace sovex::ui {

namespace {

// Hidden at once, deleted when the event loop next runs: the apply button
// that started the rebuild is still inside its click handler.
void destroy_window(QWidget* widget)
{
    widget->hide();
    widget->deleteLater();
}

}  // namespace

void SovexApp::apply_language()
{
    const std::string chosen = utf8(language_choice.get());
    for (const auto& option : i18n::LANGUAGE_OPTIONS) {
        if (option.display_name == chosen) {
            language.set(option.code);
            app_config["language"] = std::string(option.code);
            save_config(app_config, config_path_);
            break;
        }
    }
    rebuild_ui();
}

void SovexApp::rebuild_ui()
{
    // Every child window (the secondary ones) and every area of this one.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || child == centralWidget() || child == menuWidget())
            destroy_window(child);
    }
    for (QPointer<QWidget>* slot : {&scan_window, &opt_window, &tools_window, &settings_window, &custom_clean_window}) {
        if (*slot)
            destroy_window(slot->data());
        *slot = nullptr;
    }
    // Nothing may write into the old widgets until the new ones are there.
    log_widget = nullptr;
    logo_label = nullptr;
    body_scroll_ = nullptr;

    status_text.set(text("ready"));
    // A report's summary stays in the language it was made in.
    if (current_report->empty())
        summary_text.set(text("no_scan"));
    build_menu();
    build_main_window();
    update_system_status();
}

}  // namespace sovex::ui

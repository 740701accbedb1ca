/*
 * Joins the application's parts: it takes each service it was given or the real one, builds the
 * controllers on the shared state, and links the end of a run to the status lines, the history and
 * the support question. Closing the main window stops the work before closed() goes out. The
 * destructor calls shut_down() again, so its steps must stand being repeated.
 */
#include "ui/app/sovex_app.hpp"

#include "ui/app/settings_reset.hpp"
#include "ui/report/pdf_report.hpp"
#include "ui/widgets/qt_text.hpp"
#include "ui/windows/dialogs.hpp"

#include <QTimer>

#include <nlohmann/json.hpp>

namespace sovex::ui {

// Members are built in the header's order, not this list's: auto_cleaning_ must stay declared
// before runs_, which takes its history path, and state_ before those that refer to it.
SovexApp::SovexApp(AppServices services)
    : platform_(services.platform ? *services.platform : platform::real_platform()),
      own_dialogs_(services.dialogs ? nullptr : std::make_unique<QtDialogs>()),
      dialogs_(services.dialogs ? *services.dialogs : *own_dialogs_),
      state_(std::move(services.config_path)),
      auto_cleaning_(state_, services.scheduler ? *services.scheduler : platform::real_auto_scheduler(),
                     history_file(platform_)),
      runs_(state_, log_, platform_, dialogs_, services.clock, auto_cleaning_.history()),
      status_(state_, platform_, services.timings.metrics_ms),
      actions_(state_, log_, platform_, dialogs_),
      exporter_(state_, log_, dialogs_, services.pdf_writer.value_or(pdf_writer_built())),
      windows_(state_, runs_, actions_, auto_cleaning_, dialogs_, [this] { apply_language(); })
{
    qt_translations_.use(state_.language->code());
    window_ = std::make_unique<MainWindow>(MainActions {state_, runs_, windows_, exporter_, actions_, log_});
    // These objects exist before the window does, so they receive it here as the owner of their
    // windows and boxes.
    windows_.set_owner(window_.get());
    runs_.set_dialog_parent(window_.get());
    actions_.set_dialog_parent(window_.get());
    exporter_.set_dialog_parent(window_.get());
    connect(&runs_, &RunController::clean_succeeded, this, [this] { actions_.offer_support_if_needed(); });
    connect(&runs_, &RunController::clean_ended, &status_, &StatusMonitor::update_system_status);
    connect(&runs_, &RunController::history_changed, &auto_cleaning_, &AutoCleaning::refresh_history);
    connect(window_.get(), &MainWindow::closed, this, [this] {
        shut_down();
        Q_EMIT closed();
    });
    // Over the main window once it shows, so the user sees whose question it is.
    if (state_.settings.file().problem())
        QTimer::singleShot(0, window_.get(), [this] { offer_settings_reset(state_, dialogs_, window_.get()); });
}

SovexApp::~SovexApp()
{
    shut_down();
    // The secondary windows go with the main window, before what they reach.
    window_.reset();
}

void SovexApp::shut_down()
{
    runs_.shut_down();
    log_.stop();
    status_.stop();
}

void SovexApp::apply_language()
{
    const std::string& chosen = state_.settings.language_choice().get();
    // Stays true when no option matches the chosen code: the language is then unchanged and no
    // message appears, though the windows are still renewed.
    bool saved = true;
    for (const auto& option : i18n::LANGUAGE_OPTIONS) {
        if (option.code == chosen) {
            state_.language->set(option.code);
            qt_translations_.use(option.code);
            saved = state_.settings.save_language(option.code);
            break;
        }
    }
    // The language must already be set here, because the texts below are made again from it.
    windows_.close_all();
    runs_.retranslate();
    auto_cleaning_.retranslate();
    window_->rebuild_ui();
    status_.update_system_status();
    // Asked last, so the message is in the new language and over the rebuilt window.
    if (!saved)
        dialogs_.information(window_.get(), state_.text("settings_session_only"));
}

}  // namespace sovex::ui

#pragma once

#include "platform/platform.hpp"
#include "support/settings.hpp"
#include "ui/app/app_constants.hpp"
#include "ui/app/app_state.hpp"
#include "ui/app/auto_cleaning.hpp"
#include "ui/app/qt_translations.hpp"
#include "ui/app/status_monitor.hpp"
#include "ui/app/system_actions.hpp"
#include "ui/main_window/main_window.hpp"
#include "ui/main_window/window_slots.hpp"
#include "ui/report/report_exporter.hpp"
#include "ui/run/log_pump.hpp"
#include "ui/run/run_controller.hpp"

#include <QObject>

#include <filesystem>
#include <memory>

namespace sovex::ui {

class Dialogs;

// Timer periods, in milliseconds; tests shorten them.
struct Timings {
    int metrics_ms = METRICS_MS;
};

// What the application is given from outside; tests pass fakes.
struct AppServices {
    const platform::Platform* platform = nullptr;  // the real one when null
    const platform::AutoScheduler* scheduler = nullptr;  // the real one when null
    Dialogs* dialogs = nullptr;                    // QMessageBox and QFileDialog when null
    std::filesystem::path config_path = sovex::config_path();
    WallClock clock = system_wall_clock;
    Timings timings = {};
    // Whether PDF files can be written; false in a build without the writer.
    std::optional<bool> pdf_writer;
};

// The application: its state, its runs, its windows and what they reach,
// made in that order and taken down in the reverse one.
class SovexApp final : public QObject {
    Q_OBJECT
public:
    explicit SovexApp(AppServices services = {});
    ~SovexApp() override;

    AppState& state() { return state_; }
    RunController& runs() { return runs_; }
    LogPump& log() { return log_; }
    StatusMonitor& status() { return status_; }
    AutoCleaning& auto_cleaning() { return auto_cleaning_; }
    SystemActions& actions() { return actions_; }
    ReportExporter& exporter() { return exporter_; }
    WindowSlots& windows() { return windows_; }
    MainWindow& window() { return *window_; }

    // Applies the language of the settings' language choice, then rebuilds every window in it.
    void apply_language();
    // True when no run is going on and no step of one is waiting (tests).
    bool idle() const { return runs_.idle(); }

Q_SIGNALS:
    // The main window was closed: the program ends.
    void closed();

private:
    // Stops the run and the timers; the window has closed.
    void shut_down();

    const platform::Platform& platform_;
    std::unique_ptr<Dialogs> own_dialogs_;
    Dialogs& dialogs_;
    AppState state_;
    QtTranslations qt_translations_;
    AutoCleaning auto_cleaning_;
    LogPump log_;
    RunController runs_;
    StatusMonitor status_;
    SystemActions actions_;
    ReportExporter exporter_;
    WindowSlots windows_;
    std::unique_ptr<MainWindow> window_;
};

}  // namespace sovex::ui

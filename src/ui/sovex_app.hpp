#pragma once

#include "engine/cleaner_engine.hpp"
#include "i18n/named_values.hpp"
#include "i18n/texts.hpp"
#include "platform/platform.hpp"
#include "support/settings.hpp"
#include "ui/bound_value.hpp"
#include "ui/log_queue.hpp"
#include "ui/report_slot.hpp"

#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QScrollArea;

namespace sovex::ui {

class Dialogs;
class StepPump;
class StepQueue;
class WheelRouter;

// Section codes, in the engine's order.
using Selection = std::vector<std::string>;

// What the application is given from outside; tests pass fakes.
struct AppServices {
    const platform::Platform* platform = nullptr;  // the real one when null
    Dialogs* dialogs = nullptr;                    // QMessageBox and QFileDialog when null
    std::filesystem::path config_path = sovex::config_path();
};

// The application object: the main window and the owner of all interface
// state. Its operations are the handlers of buttons, menu entries, timers
// and the steps that workers post.
class SovexApp final : public QMainWindow {
    Q_OBJECT
public:
    explicit SovexApp(AppServices services = {});
    ~SovexApp() override;

private:
    // Storage the workers share, made before everything else because the
    // engine's callbacks need it.
    const std::shared_ptr<i18n::LanguageHolder> language_holder_;

public:
    // State, in the order the constructor creates it.
    const std::shared_ptr<LogQueue> log_queue;
    std::deque<std::string> activity_log;
    const std::shared_ptr<CleanerEngine> engine;
    const std::shared_ptr<ReportSlot> current_report;
    bool cleaning = false;
    QPointer<QWidget> scan_window;
    QPointer<QWidget> opt_window;
    QPointer<QWidget> tools_window;
    QPointer<QWidget> settings_window;
    QPointer<QWidget> custom_clean_window;
    Settings app_config;
    i18n::LanguageHolder& language;
    std::vector<std::pair<std::string, std::unique_ptr<BoundFlag>>> section_vars;
    BoundNumber progress_value;
    BoundText progress_text;
    BoundText status_text;
    BoundText summary_text;
    BoundText progress_detail_text;
    BoundText progress_counter_text;
    BoundText progress_eta_text;
    BoundText admin_text;
    BoundText disk_text;
    BoundText memory_text;
    BoundText language_choice;
    std::optional<double> progress_started_at;  // wall-clock seconds

    // Set by build_main_window.
    QLabel* logo_label = nullptr;
    QPixmap logo_photo;
    QPlainTextEdit* log_widget = nullptr;

    // The text of `key` in the current language, the language read once.
    std::string t(std::string_view key, const NamedValues& values = {}) const;
    QString text(std::string_view key, const NamedValues& values = {}) const;

    // Any thread.
    void enqueue_log(std::string_view message);

    // Interface thread.
    void process_log_queue();
    void append_report_summary(const QString& summary);
    void update_progress(std::int64_t current, std::int64_t total, const QString& status,
                         const std::optional<QString>& detail = std::nullopt);
    void update_system_status();
    void schedule_metrics();
    void set_busy(bool busy);

    void run_scan();
    void run_scan_for_sections(const Selection& sections);
    void run_clean();
    void run_clean_for_sections(const Selection& sections);
    void offer_support_if_needed();
    void open_support_page();
    Selection get_selected_sections() const;
    void set_all_sections(bool enabled);

    // Look and layout.
    void build_menu();
    void build_main_window();
    void load_logo();
    void _mousewheel(int steps);

    // Reached from the menu and the buttons; the windows behind them and the
    // export come with their own code.
    void open_custom_clean_window();
    void open_cleanup_window();
    void open_optimization_window();
    void open_tools_window();
    void open_settings_window();
    void show_mac_info();
    // Starts a Windows command line without waiting; `title` names it in
    // the log and error lines.
    void run_native_command(const std::string& command, const std::string& title);
    void run_dism_cleanup();
    // Applies the language in language_choice, then rebuilds the interface.
    void apply_language();
    void rebuild_ui();
    // The current report and the activity history as text lines, without
    // line breaks; the two exports write them.
    std::vector<std::string> report_lines() const;
    void export_txt();
    void export_pdf();

    // The scrollable body of the main window.
    QScrollArea* body_scroll() const { return body_scroll_; }
    // True when no posted step waits and no frame is armed (tests).
    bool steps_idle() const;
    // Workers started and not yet finished, across all application objects.
    static int running_workers();

    const platform::Platform& platform() const { return platform_; }
    Dialogs& dialogs() const { return *dialogs_; }

protected:
    void closeEvent(QCloseEvent* event) override;

Q_SIGNALS:
    // The main window was closed: the program ends.
    void closed();

private:
    // Everything a worker touches, owned jointly with it.
    struct RunContext;
    RunContext run_context();
    static void _scan_worker(RunContext context, Selection sections);
    static void _clean_worker(RunContext context, Selection sections);
    void start_worker(void (*body)(RunContext, Selection), Selection sections);
    void shut_down();

    const platform::Platform& platform_;
    std::unique_ptr<Dialogs> own_dialogs_;
    Dialogs* dialogs_;
    std::filesystem::path config_path_;
    std::shared_ptr<StepQueue> steps_;
    StepPump* pump_ = nullptr;
    WheelRouter* wheel_ = nullptr;
    QScrollArea* body_scroll_ = nullptr;
    QTimer log_timer_;
    QTimer metrics_timer_;
    bool shut_down_ = false;
};

}  // namespace sovex::ui

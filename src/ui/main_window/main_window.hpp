#pragma once

#include <QMainWindow>
#include <QPixmap>

class QLabel;
class QPlainTextEdit;
class QScrollArea;

namespace sovex::ui {

class AppState;
class LogPump;
class ReportExporter;
class RunController;
class SystemActions;
class WindowSlots;

// What the main window's buttons and menu reach.
struct MainActions {
    AppState& state;
    RunController& runs;
    WindowSlots& windows;
    ReportExporter& exporter;
    SystemActions& actions;
    LogPump& log;
};

// The main window: the menu and four regions in one column, the body
// scrolling between the progress strip and the status bar. It builds its
// widgets from the state and binds them to it; nothing else lives here.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(MainActions actions);

    // Builds menu and regions afresh in the current language.
    void rebuild_ui();

    // The widgets of the current build; null while none is built.
    QScrollArea* body_scroll() const { return body_scroll_; }
    QPlainTextEdit* log_widget() const;
    QLabel* logo_label() const;
    const QPixmap& logo_photo() const { return logo_photo_; }

Q_SIGNALS:
    // The user closed the window: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Each build replaces what the previous one made; only the constructor
    // and rebuild_ui call them, so no caller sees half a window.
    void build_menu();
    void build_main_window();
    void load_logo();

    const MainActions actions_;
    QScrollArea* body_scroll_ = nullptr;
    QPixmap logo_photo_;
};

}  // namespace sovex::ui

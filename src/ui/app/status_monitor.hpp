#pragma once

#include "platform/platform.hpp"
#include "ui/app/app_state.hpp"

#include <QObject>
#include <QTimer>

namespace sovex::ui {

// The machine status lines: filled at once, then refreshed on a timer.
class StatusMonitor final : public QObject {
    Q_OBJECT
public:
    StatusMonitor(AppState& state, const platform::Platform& platform, int interval_ms, QObject* parent = nullptr);

    void update_system_status();
    // A refresh, then the next one armed.
    void schedule_metrics();
    void stop();

private:
    const AppState& state_;
    // The status lines: this class is their only writer.
    MachineView& shown_;
    const platform::Platform& platform_;
    QTimer timer_;
    const int interval_ms_;
    bool stopped_ = false;
};

}  // namespace sovex::ui

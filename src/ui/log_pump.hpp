#pragma once

#include "ui/log_queue.hpp"

#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace sovex::ui {

// Moves the activity log from its queue, which any thread fills, into the
// log view and the history the export reads, on the interface thread.
class LogPump final : public QObject {
    Q_OBJECT
public:
    LogPump(std::deque<std::string>& history, int idle_ms, QObject* parent = nullptr);

    // Any thread.
    void enqueue_log(std::string_view message) { queue_->enqueue(message); }
    // For the engine's log callback, which may outlive this object.
    const std::shared_ptr<LogQueue>& queue() const { return queue_; }

    // Interface thread.
    // The view the lines go to from now on; null while none is shown.
    void attach_view(QPlainTextEdit* view) { view_ = view; }
    void process_log_queue();
    void stop();

private:
    const std::shared_ptr<LogQueue> queue_ = std::make_shared<LogQueue>();
    std::deque<std::string>& history_;
    QPointer<QPlainTextEdit> view_;
    QTimer timer_;
    const int idle_ms_;
    bool stopped_ = false;
};

}  // namespace sovex::ui

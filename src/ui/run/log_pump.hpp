#pragma once

#include "ui/run/log_queue.hpp"
#include "ui/widgets/log_view.hpp"

#include <QObject>
#include <QPlainTextEdit>
#include <QTimer>

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace sovex::ui {

// Moves the activity log from its queue, which any thread fills, into the
// log view and the history the export reads, on the interface thread: woken
// by the first line after a quiet spell, then once per frame until a frame
// finds nothing new. It is the history's only writer.
class LogPump final : public QObject {
    Q_OBJECT
public:
    explicit LogPump(QObject* parent = nullptr);
    ~LogPump() override;

    // Any thread.
    void enqueue_log(std::string_view message) { queue_->enqueue(message); }
    // For the engine's log callback, which may outlive this object.
    const std::shared_ptr<LogQueue>& queue() const { return queue_; }

    // Interface thread.
    // The view the lines go to from now on; null while none is shown. A view
    // that replaces another shows its lines, else the history's.
    void attach_view(QPlainTextEdit* view) { view_.attach(view, history_); }
    // The last lines of the activity log, for the export.
    const std::deque<std::string>& history() const { return history_; }
    // Puts `lines` in place of the history, as they are (tests stage one).
    void restore_history(std::deque<std::string> lines) { history_ = std::move(lines); }
    // Moves every waiting line now.
    void process_log_queue();
    void stop();
    // The longest a line has waited in the queue before reaching the view.
    std::chrono::steady_clock::duration worst_wait() const { return worst_wait_; }

private:
    void kick();

    const std::shared_ptr<LogQueue> queue_ = std::make_shared<LogQueue>();
    std::deque<std::string> history_;
    LogView view_;
    QTimer frame_;
    std::chrono::steady_clock::duration worst_wait_ {};
    bool stopped_ = false;
};

}  // namespace sovex::ui

/*
 * Moves log lines in batches of limited size from the queue to the history and the attached view.
 * The timer is single-shot and started again at the end of each tick, at the frame interval while
 * lines still wait and at the idle interval once the queue is empty.
 */
#include "ui/log_pump.hpp"

#include "ui/app_constants.hpp"
#include "ui/qt_text.hpp"
#include "ui/step_queue.hpp"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

#include <vector>

namespace sovex::ui {

LogPump::LogPump(std::deque<std::string>& history, int idle_ms, QObject* parent)
    : QObject(parent), history_(history), idle_ms_(idle_ms)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &LogPump::process_log_queue);
    timer_.start(idle_ms_);
}

void LogPump::process_log_queue()
{
    std::vector<std::string> lines;
    queue_->take(lines, LOG_LINES_PER_EDIT);
    if (!lines.empty()) {
        QString block;
        for (const std::string& line : lines) {
            block += qs(line);
            block += QLatin1Char('\n');
        }
        // Moves the lines out, so the block for the view must be built first. The history is
        // filled even while no view is attached.
        for (std::string& line : lines)
            append_history(history_, std::move(line));
        if (view_) {
            // One edit for the whole tick: a cursor edit per line would keep
            // the interface thread busy for seconds during a large cleanup.
            QTextCursor cursor(view_->document());
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(block);
            QScrollBar* bar = view_->verticalScrollBar();
            bar->setValue(bar->maximum());
        }
    }
    if (!stopped_)
        timer_.start(queue_->empty() ? idle_ms_ : StepPump::FRAME_MS);
}

void LogPump::stop()
{
    // Stopping the timer is not enough: a later process_log_queue() call would start it again
    // without this flag.
    stopped_ = true;
    timer_.stop();
}

}  // namespace sovex::ui

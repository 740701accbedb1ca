#include "ui/run/log_pump.hpp"

#include "ui/run/step_queue.hpp"

#include <algorithm>
#include <iterator>

namespace sovex::ui {

LogPump::LogPump(QObject* parent) : QObject(parent)
{
    frame_.setSingleShot(true);
    frame_.setTimerType(Qt::PreciseTimer);
    connect(&frame_, &QTimer::timeout, this, &LogPump::process_log_queue);
    // Runs on the enqueuing thread under the queue's lock; stop() clears it
    // under the same lock, so no call is posted to a pump that is gone.
    queue_->set_waker([this](bool) { QMetaObject::invokeMethod(this, [this] { kick(); }, Qt::QueuedConnection); });
}

LogPump::~LogPump()
{
    stop();
}

void LogPump::kick()
{
    if (!frame_.isActive())
        process_log_queue();
}

void LogPump::process_log_queue()
{
    if (stopped_)
        return;
    LogBatch batch = queue_->take_all();
    if (!batch.items.empty()) {
        worst_wait_ = std::max(worst_wait_, std::chrono::steady_clock::now() - batch.waiting_since);
        view_.append(batch.items);
        // Only the last lines of a batch can stay in the history.
        const auto kept = std::min(batch.items.size(), ACTIVITY_LOG_LINES);
        for (auto line = batch.items.end() - std::ptrdiff_t(kept); line != batch.items.end(); ++line)
            append_history(history_, std::move(*line));
    }
    // A quiet frame ends the spell; the next line wakes the pump again.
    if (!batch.items.empty() || !queue_->settle())
        frame_.start(StepPump::FRAME_MS);
    else
        frame_.stop();
}

void LogPump::stop()
{
    stopped_ = true;
    queue_->clear_waker();
    frame_.stop();
}

}  // namespace sovex::ui

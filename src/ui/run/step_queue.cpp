#include "ui/run/step_queue.hpp"

#include <QElapsedTimer>

#include <algorithm>
#include <utility>

namespace sovex::ui {

namespace {

// Folds `later` into the progress step waiting at the back, if that is one;
// the merged step leaves the strip as applying both in turn would.
bool merge_progress(UiStep& waiting_step, UiStep& later)
{
    auto* next = std::get_if<ProgressStep>(&later);
    auto* waiting = std::get_if<ProgressStep>(&waiting_step);
    if (!next || !waiting)
        return false;
    if (next->detail.empty())
        next->detail = std::move(waiting->detail);
    *waiting = std::move(*next);
    return true;
}

}  // namespace

void StepQueue::post(UiStep step)
{
    push(std::move(step), false, merge_progress);
}

StepPump::StepPump(std::shared_ptr<StepQueue> queue, std::function<void(const ProgressStep&)> apply_progress,
                   QObject* parent)
    : QObject(parent), queue_(std::move(queue)), apply_progress_(std::move(apply_progress))
{
    frame_.setSingleShot(true);
    frame_.setTimerType(Qt::PreciseTimer);
    connect(&frame_, &QTimer::timeout, this, &StepPump::drain_frame);
    // The waker runs on the worker under the queue's lock; close() clears it
    // under the same lock, so no call is ever posted to a destroyed pump.
    queue_->set_waker([this](bool urgent) {
        QMetaObject::invokeMethod(this, [this, urgent] { kick(urgent); }, Qt::QueuedConnection);
    });
}

StepPump::~StepPump()
{
    shutdown();
}

void StepPump::shutdown()
{
    stopped_ = true;
    queue_->close();
    frame_.stop();
    local_.clear();
}

void StepPump::kick(bool urgent)
{
    if (draining_ || (frame_.isActive() && !urgent))
        return;
    frame_.stop();
    drain_frame();
}

void StepPump::drain_frame()
{
    // A step that opens a modal dialog spins a nested event loop; the steps
    // behind it wait for the dialog so they still run in order.
    if (draining_ || stopped_)
        return;
    draining_ = true;
    QElapsedTimer clock;
    clock.start();
    bool applied = false;
    // One take per frame: what the worker posts meanwhile waits for the next
    // frame, where it arrives already merged into one progress step.
    if (local_.empty())
        queue_->take(local_, MAX_STEPS_PER_TAKE);
    while (!stopped_ && !local_.empty()) {
        UiStep step = std::move(local_.front());
        local_.pop_front();
        if (auto* progress = std::get_if<ProgressStep>(&step))
            apply_progress_(*progress);
        else
            std::get<std::function<void()>>(step)();
        applied = true;
        if (clock.elapsed() >= BUDGET_MS)
            break;
    }
    draining_ = false;
    if (stopped_)
        return;
    // One quiet frame after the last step ends the spell; until then the
    // worker needs no further wake-up.
    // The clock ticks from the frame's start, so a full frame leaves the
    // event loop the rest of it for painting and input.
    if (applied || !local_.empty() || !queue_->settle())
        frame_.start(std::max<int>(1, FRAME_MS - static_cast<int>(clock.elapsed())));
}

bool StepPump::idle() const
{
    return local_.empty() && !frame_.isActive() && !draining_ && queue_->empty();
}

}  // namespace sovex::ui

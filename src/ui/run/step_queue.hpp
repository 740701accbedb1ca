#pragma once

#include "ui/run/hand_over.hpp"

#include <QObject>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>

namespace sovex::ui {

// One progress notification of a run, applied by update_progress. An empty
// detail keeps the one shown before.
struct ProgressStep {
    std::int64_t current = 0;
    std::int64_t total = 0;
    std::string status;
    std::string detail;
};

// A step posted by a worker: a progress notification, or any other
// end-of-run step (summary, final 100 %, support offer, busy off).
using UiStep = std::variant<ProgressStep, std::function<void()>>;

// The ordered queue between a worker and the interface thread. Shared by
// both, so a worker still running when the window is gone posts into a live
// object that simply drops its steps.
class StepQueue final : private HandOver<UiStep> {
public:
    // Any thread. Wakes the interface thread only when no drain is pending,
    // so a long cleanup costs one wake-up per idle spell, not one per file.
    // A progress step posted right behind another replaces it: the strip
    // shows only the latest, and every other step keeps its place.
    void post(UiStep step);
    // The run's last step: wakes the interface thread at once, so the end of
    // a run does not wait for the next frame.
    void post_last(UiStep step) { push(std::move(step), true); }

    // Interface thread: the drainer's side of the hand-over. After close()
    // posts are dropped and nobody is woken.
    using HandOver::close;
    using HandOver::empty;
    using HandOver::set_waker;
    using HandOver::settle;
    using HandOver::take;
};

// Drains a StepQueue on the interface thread on a frame clock: every step in
// order (progress steps already merged by the queue), within a time budget
// per frame, so the event loop can paint between frames and the screen is
// never more than a frame behind the run.
class StepPump final : public QObject {
    Q_OBJECT
public:
    static constexpr int FRAME_MS = 16;
    static constexpr int BUDGET_MS = 8;
    static constexpr std::size_t MAX_STEPS_PER_TAKE = 4096;

    StepPump(std::shared_ptr<StepQueue> queue, std::function<void(const ProgressStep&)> apply_progress,
             QObject* parent = nullptr);
    ~StepPump() override;

    // Stops for good: queued steps are dropped, none runs from now on.
    void shutdown();
    // Applies steps until the queue is empty or the frame's budget is spent.
    void drain_frame();
    // True when no step waits and no frame is armed.
    bool idle() const;

private:
    void kick(bool urgent);

    std::shared_ptr<StepQueue> queue_;
    std::function<void(const ProgressStep&)> apply_progress_;
    std::deque<UiStep> local_;
    QTimer frame_;
    bool draining_ = false;
    bool stopped_ = false;
};

}  // namespace sovex::ui

#pragma once

#include <functional>
#include <utility>

namespace sovex::ui {

// The wake-up of a queue that any thread fills and the interface thread
// drains: one wake per busy spell, not one per item. The owning queue calls
// every member under its own lock, so clearing the waker there guarantees no
// wake reaches a drainer that is gone.
class WakeLatch final {
public:
    void set_waker(std::function<void(bool urgent)> wake) { wake_ = std::move(wake); }
    void clear() { wake_ = nullptr; }
    // An item arrived: wakes the drainer unless a wake is already pending.
    // An urgent wake is sent even then, so the drainer need not wait a frame.
    void notify(bool urgent = false)
    {
        if (!wake_ || (pending_ && !urgent))
            return;
        pending_ = true;
        wake_(urgent);
    }
    // The drainer found the queue empty: the next item wakes it again.
    void settle() { pending_ = false; }

private:
    std::function<void(bool)> wake_;
    bool pending_ = false;
};

}  // namespace sovex::ui

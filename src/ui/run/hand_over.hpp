#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

namespace sovex::ui {

// The ordered hand-over from any thread to the interface thread, under the
// activity log and a run's steps. Items leave in the order they came, the
// drainer takes them in bounded slices (its per-frame budget) or all at
// once, and the drainer is woken once per busy spell, not once per item.
// Every member runs under one lock, the waker's call included: once the
// drainer clears the waker or closes the queue, no wake reaches it, so
// nothing is ever posted to a receiver that is gone.
template <typename Item>
class HandOver {
public:
    struct Batch {
        std::deque<Item> items;
        // When the oldest of them arrived.
        std::chrono::steady_clock::time_point waiting_since;
    };

    // Any thread. `merge(waiting, item)` may fold `item` into the last item
    // still waiting and return true; the item then takes no place of its own.
    // An urgent push wakes the drainer even when a wake is pending.
    template <typename Merge>
    void push(Item item, bool urgent, Merge&& merge)
    {
        std::lock_guard lock(mutex_);
        if (closed_)
            return;
        // One clock read per spell, not per item: the age of the oldest.
        if (items_.empty())
            waiting_since_ = std::chrono::steady_clock::now();
        if (items_.empty() || !merge(items_.back(), item))
            items_.push_back(std::move(item));
        notify(urgent);
    }
    void push(Item item, bool urgent = false)
    {
        push(std::move(item), urgent, [](Item&, Item&) { return false; });
    }

    // Interface thread.
    // `wake(urgent)`, called on the pushing thread: an urgent wake asks for a
    // drain now, even within a frame.
    void set_waker(std::function<void(bool urgent)> wake)
    {
        std::lock_guard lock(mutex_);
        wake_ = std::move(wake);
    }
    // From now on nobody is woken; items still queue up.
    void clear_waker()
    {
        std::lock_guard lock(mutex_);
        wake_ = nullptr;
    }
    // From now on pushes are dropped and nobody is woken; waiting items go.
    void close()
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        wake_ = nullptr;
        items_.clear();
    }
    // Moves up to `max` items, oldest first, to the end of `out`; returns how many.
    std::size_t take(std::deque<Item>& out, std::size_t max)
    {
        std::lock_guard lock(mutex_);
        std::size_t moved = 0;
        while (moved < max && !items_.empty()) {
            out.push_back(std::move(items_.front()));
            items_.pop_front();
            ++moved;
        }
        return moved;
    }
    Batch take_all()
    {
        Batch batch;
        std::lock_guard lock(mutex_);
        batch.items.swap(items_);
        batch.waiting_since = waiting_since_;
        return batch;
    }
    // Ends the busy spell when nothing waits, so the next item wakes the
    // drainer again; false when items wait.
    bool settle()
    {
        std::lock_guard lock(mutex_);
        if (!items_.empty())
            return false;
        pending_ = false;
        return true;
    }
    bool empty() const
    {
        std::lock_guard lock(mutex_);
        return items_.empty();
    }

private:
    void notify(bool urgent)
    {
        if (!wake_ || (pending_ && !urgent))
            return;
        pending_ = true;
        wake_(urgent);
    }

    mutable std::mutex mutex_;
    std::deque<Item> items_;
    std::chrono::steady_clock::time_point waiting_since_;
    std::function<void(bool)> wake_;
    bool pending_ = false;  // a wake was sent and the drainer has not settled since
    bool closed_ = false;
};

}  // namespace sovex::ui

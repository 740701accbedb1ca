#pragma once

#include <atomic>

namespace sovex {

// Asks a running scan or clean to stop: the run checks it between files (the
// file being removed finishes) and returns what it did so far. Safe to set
// from any thread and from a signal handler.
class StopRequest final {
public:
    void request() noexcept { flag_.store(true, std::memory_order_relaxed); }
    // Before a new run, by whoever starts it; a run never clears it itself.
    void clear() noexcept { flag_.store(false, std::memory_order_relaxed); }
    bool requested() const noexcept { return flag_.load(std::memory_order_relaxed); }

private:
    static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets it");
    std::atomic<bool> flag_ {false};
};

}  // namespace sovex

#pragma once

#include "ui/wake_latch.hpp"

#include <QTime>

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace sovex::ui {

// "[14:03:09] message": the time the line was enqueued, 24-hour clock.
std::string format_log_line(const QTime& time, std::string_view message);

// Lines taken from the queue in one go, oldest first.
struct LogBatch {
    std::deque<std::string> lines;
    // When the oldest of them was enqueued.
    std::chrono::steady_clock::time_point waiting_since;
};

// The activity-log FIFO: any thread adds, the log pump takes everything at
// once. Never blocks beyond a short lock, never bounded: the pump empties it
// every frame.
class LogQueue final {
public:
    // Any thread. The first line after a quiet spell wakes the pump, once.
    void enqueue(std::string_view message);

    // Interface thread.
    void set_waker(std::function<void()> wake);
    // From now on nobody is woken; lines still queue up.
    void clear_waker();
    LogBatch take_all();
    // Ends the spell when nothing is queued; false when lines wait.
    bool settle();
    bool empty() const;

private:
    mutable std::mutex mutex_;
    std::deque<std::string> lines_;
    std::chrono::steady_clock::time_point waiting_since_;
    WakeLatch wake_;
};

// The last lines the pump moved, for the report export.
inline constexpr std::size_t ACTIVITY_LOG_LINES = 400;

void append_history(std::deque<std::string>& history, std::string line);

}  // namespace sovex::ui

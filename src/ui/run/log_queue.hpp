#pragma once

#include "ui/run/hand_over.hpp"

#include <QTime>

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace sovex::ui {

// "[14:03:09] message": the time the line was enqueued, 24-hour clock.
std::string format_log_line(const QTime& time, std::string_view message);

// Lines taken from the queue in one go, oldest first, and when the oldest
// of them was enqueued.
using LogBatch = HandOver<std::string>::Batch;

// The activity-log FIFO: any thread adds, the log pump takes everything at
// once. Never blocks beyond a short lock, never bounded: the pump empties it
// every frame.
class LogQueue final : private HandOver<std::string> {
public:
    // Any thread. The line gets the time it was enqueued; the first line
    // after a quiet spell wakes the pump, once.
    void enqueue(std::string_view message);

    // Interface thread: the drainer's side of the hand-over.
    using HandOver::clear_waker;
    using HandOver::empty;
    using HandOver::set_waker;
    using HandOver::settle;
    using HandOver::take_all;
};

// The last lines the pump moved, for the report export.
inline constexpr std::size_t ACTIVITY_LOG_LINES = 400;

void append_history(std::deque<std::string>& history, std::string line);

}  // namespace sovex::ui

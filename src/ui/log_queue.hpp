#pragma once

#include <QTime>

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace sovex::ui {

// "[14:03:09] message": the time the line was enqueued, 24-hour clock.
std::string format_log_line(const QTime& time, std::string_view message);

// The activity-log FIFO: any thread adds, the log pump takes. Never blocks
// beyond a short lock, never bounded.
class LogQueue final {
public:
    void enqueue(std::string_view message);
    // Moves up to `max` of the oldest lines to the end of `out`; returns how many.
    std::size_t take(std::vector<std::string>& out, std::size_t max);
    bool empty() const;

private:
    mutable std::mutex mutex_;
    std::deque<std::string> lines_;
};

// The last lines the pump moved, for the report export.
inline constexpr std::size_t ACTIVITY_LOG_LINES = 400;

void append_history(std::deque<std::string>& history, std::string line);

}  // namespace sovex::ui

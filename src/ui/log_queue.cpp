#include "ui/log_queue.hpp"

#include "support/log_stamp.hpp"

#include <utility>

namespace sovex::ui {

std::string format_log_line(const QTime& time, std::string_view message)
{
    std::string line = log_stamp(time.hour(), time.minute(), time.second());
    line.append(message);
    return line;
}

void LogQueue::enqueue(std::string_view message)
{
    std::string line;
    const std::string& stamp = current_log_stamp();
    line.reserve(stamp.size() + message.size());
    line.append(stamp).append(message);
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
}

std::size_t LogQueue::take(std::vector<std::string>& out, std::size_t max)
{
    std::lock_guard lock(mutex_);
    std::size_t moved = 0;
    while (moved < max && !lines_.empty()) {
        out.push_back(std::move(lines_.front()));
        lines_.pop_front();
        ++moved;
    }
    return moved;
}

bool LogQueue::empty() const
{
    std::lock_guard lock(mutex_);
    return lines_.empty();
}

void append_history(std::deque<std::string>& history, std::string line)
{
    if (history.size() >= ACTIVITY_LOG_LINES)
        history.pop_front();
    history.push_back(std::move(line));
}

}  // namespace sovex::ui

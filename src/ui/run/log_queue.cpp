/*
 * Stamps each log message on the calling thread before queueing it, so the stamp precedes any
 * wait, and holds the history to its line limit.
 */
#include "ui/run/log_queue.hpp"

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
    push(std::move(line));
}

void append_history(std::deque<std::string>& history, std::string line)
{
    // With 400 lines held, the oldest leaves before the new one enters.
    if (history.size() >= ACTIVITY_LOG_LINES)
        history.pop_front();
    history.push_back(std::move(line));
}

}  // namespace sovex::ui

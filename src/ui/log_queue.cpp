#include "ui/log_queue.hpp"

#include <chrono>
#include <cstdint>
#include <utility>

namespace sovex::ui {

std::string format_log_line(const QTime& time, std::string_view message)
{
    std::string line = "[" + time.toString(QStringLiteral("HH:mm:ss")).toStdString() + "] ";
    line.append(message);
    return line;
}

namespace {

// "[hh:mm:ss] " for now. Reading the local time costs a time-zone lookup, so
// each thread reuses its text while the second has not changed: a cleanup
// logs a line per file.
const std::string& current_stamp()
{
    thread_local std::int64_t cached_second = -1;
    thread_local std::string cached;
    const std::int64_t second = std::chrono::duration_cast<std::chrono::seconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count();
    if (second != cached_second) {
        cached = format_log_line(QTime::currentTime(), "");
        cached_second = second;
    }
    return cached;
}

}  // namespace

void LogQueue::enqueue(std::string_view message)
{
    std::string line;
    const std::string& stamp = current_stamp();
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

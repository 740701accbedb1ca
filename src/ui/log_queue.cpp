/*
 * Passes log lines from any thread to one reader through a list guarded by a mutex. Adding a line
 * and notifying the latch happen under one lock, and so do the emptiness check and the latch's
 * settling, so no line can slip in between those two and be left without a wake-up.
 */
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
    // The line is put together before the lock is taken, which keeps the lock short.
    std::string line;
    const std::string& stamp = current_log_stamp();
    line.reserve(stamp.size() + message.size());
    line.append(stamp).append(message);
    std::lock_guard lock(mutex_);
    // One clock read per batch, not per line: the age of the oldest line.
    if (lines_.empty())
        waiting_since_ = std::chrono::steady_clock::now();
    lines_.push_back(std::move(line));
    wake_.notify();
}

void LogQueue::set_waker(std::function<void()> wake)
{
    std::lock_guard lock(mutex_);
    wake_.set_waker([wake = std::move(wake)](bool) { wake(); });
}

void LogQueue::clear_waker()
{
    std::lock_guard lock(mutex_);
    wake_.clear();
}

LogBatch LogQueue::take_all()
{
    LogBatch batch;
    std::lock_guard lock(mutex_);
    batch.lines.swap(lines_);
    // Only meaningful when the batch has lines; an empty batch carries the time of an earlier one.
    batch.waiting_since = waiting_since_;
    return batch;
}

bool LogQueue::settle()
{
    std::lock_guard lock(mutex_);
    if (!lines_.empty())
        return false;
    wake_.settle();
    return true;
}

bool LogQueue::empty() const
{
    std::lock_guard lock(mutex_);
    return lines_.empty();
}

void append_history(std::deque<std::string>& history, std::string line)
{
    // Dropping before adding keeps the limit: at 400 lines one goes, one comes, and 400 remain.
    if (history.size() >= ACTIVITY_LOG_LINES)
        history.pop_front();
    history.push_back(std::move(line));
}

}  // namespace sovex::ui

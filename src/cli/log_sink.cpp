#include "cli/log_sink.hpp"

#include "engine/report_text.hpp"
#include "support/progress_text.hpp"

#include <chrono>

namespace sovex::cli {

LogSink::LogSink(Writer writer, std::chrono::milliseconds interval, bool show_status)
    : writer_(std::move(writer)), interval_(interval), show_status_(show_status)
{
    flusher_ = std::thread([this] { run_flusher(); });
}

LogSink::~LogSink()
{
    finish();
}

void LogSink::add_line(std::string_view line)
{
    std::unique_lock lock(mutex_);
    if (finished_) {
        lock.unlock();
        writer_(escape_controls(line) + '\n');
        return;
    }
    append_escaping_controls(pending_, line);
    pending_ += '\n';
}

void LogSink::add_line(std::string_view first, std::string_view rest)
{
    std::unique_lock lock(mutex_);
    if (finished_) {
        lock.unlock();
        writer_(escape_controls(first) + escape_controls(rest) + '\n');
        return;
    }
    append_escaping_controls(pending_, first);
    append_escaping_controls(pending_, rest);
    pending_ += '\n';
}

void LogSink::set_status(std::string status)
{
    if (!show_status_)
        return;
    status = escape_controls(status);
    std::lock_guard lock(mutex_);
    if (!finished_ && status != status_) {
        status_ = std::move(status);
        status_changed_ = true;
    }
}

void LogSink::finish()
{
    std::unique_lock lock(mutex_);
    if (finished_)
        return;
    stopping_ = true;
    lock.unlock();
    wake_.notify_all();
    flusher_.join();
    lock.lock();
    status_.clear();
    status_changed_ = true;
    flush_pending(lock);
    finished_ = true;
}

void LogSink::run_flusher()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        wake_.wait_for(lock, interval_, [this] { return stopping_; });
        if (!stopping_)
            flush_pending(lock);
    }
}

// Called with the lock held; writes without it so the run never waits on the terminal.
void LogSink::flush_pending(std::unique_lock<std::mutex>& lock)
{
    if (pending_.empty() && !status_changed_)
        return;
    std::string bytes;
    bytes.swap(pending_);
    const std::string status = status_;
    const bool redraw = status_changed_ || (!bytes.empty() && !status.empty());
    status_changed_ = false;
    lock.unlock();

    if (redraw && shown_status_length_ > 0) {
        // Blanks over the old status, then back to the start of the line.
        std::string erase(shown_status_length_ + 2, ' ');
        erase.front() = '\r';
        erase.back() = '\r';
        bytes.insert(0, erase);
    }
    if (redraw) {
        bytes += status;
        shown_status_length_ = utf8_length(status);
    }
    if (!bytes.empty())
        writer_(bytes);
    lock.lock();
}

}  // namespace sovex::cli

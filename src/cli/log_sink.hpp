#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace sovex::cli {

// Lines for standard error, written in batches: a background flush runs at
// least every `interval` so a watcher sees them live, and finish() writes the
// rest. Writing each line at once made a large clean markedly slower.
// With show_status, one self-updating status line stays below the lines.
// Control characters in lines and status are escaped (\n, \x1b): a file name
// can neither split a line nor drive the terminal.
class LogSink final {
public:
    using Writer = std::function<void(std::string_view bytes)>;

    explicit LogSink(Writer writer, std::chrono::milliseconds interval = std::chrono::milliseconds(100),
                     bool show_status = false);
    LogSink(const LogSink&) = delete;
    LogSink& operator=(const LogSink&) = delete;
    ~LogSink();

    void add_line(std::string_view line);
    // The same for a line in two parts (a time stamp and a message), without joining them first.
    void add_line(std::string_view first, std::string_view rest);
    // Ignored unless the sink shows a status line; the caller fits it, escaped, to the terminal.
    void set_status(std::string status);
    // Writes everything still buffered, removes the status line and stops the
    // background flush; later lines are written at once.
    void finish();

private:
    void run_flusher();
    void flush_pending(std::unique_lock<std::mutex>& lock);

    Writer writer_;
    const std::chrono::milliseconds interval_;
    const bool show_status_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::string pending_;
    std::string status_;
    bool status_changed_ = false;
    bool stopping_ = false;
    bool finished_ = false;

    // Touched only by whoever is writing (the flusher, or finish() after it).
    std::size_t shown_status_length_ = 0;
    std::thread flusher_;
};

}  // namespace sovex::cli

#pragma once
// Children with chosen standard streams, for what only POSIX can show here:
// signals, a log pipe nobody reads, a terminal.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace sovex::test {

// A descriptor that closes itself.
class Fd final {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(Fd&& other) noexcept;
    Fd& operator=(Fd&& other) noexcept;
    ~Fd();
    int get() const { return fd_; }
    void reset();

private:
    int fd_;
};

// Both ends close on exec; a child gets one only as a standard stream.
struct Pipe {
    Fd read;
    Fd write;
    Pipe();
};

// What the child gets as descriptors 0, 1 and 2; -1 leaves that one closed.
struct ChildStreams {
    int in = -1;
    int out = -1;
    int err = -1;
};

// A started child with this process's environment and default signal
// dispositions; killed and reaped if the test ends before waiting for it.
class RunningChild final {
public:
    RunningChild(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 ChildStreams streams);
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;
    ~RunningChild();

    void signal(int number) const;
    // The raw wait status (WIFEXITED, WEXITSTATUS, WTERMSIG).
    int wait();

private:
    pid_t pid_ = -1;
};

// Reads several descriptors at once, so the child never blocks on a full pipe
// while the test waits for text on another one.
class StreamReader final {
public:
    explicit StreamReader(std::vector<Fd> fds);

    // Starts reading one more stream; its text has the next index.
    void add(Fd fd);

    // Reads until `done` holds, every stream has ended or the time is up; returns done().
    bool read_until(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    // Reads until every stream has ended (the child's end; a minute at most).
    void read_to_end();
    const std::string& text(std::size_t index) const { return texts_[index]; }

private:
    std::vector<Fd> fds_;
    std::vector<std::string> texts_;
};

// The path of the built sovex-cli, beside the test program.
std::filesystem::path cli_program();

}  // namespace sovex::test

#include "child_process.hpp"
#include "child_process_posix.hpp"

#include "platform/platform.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sovex::test {

Fd::Fd(Fd&& other) noexcept : fd_(other.fd_)
{
    other.fd_ = -1;
}

Fd& Fd::operator=(Fd&& other) noexcept
{
    std::swap(fd_, other.fd_);
    return *this;
}

Fd::~Fd()
{
    reset();
}

void Fd::reset()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

Pipe::Pipe()
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    read = Fd(fds[0]);
    write = Fd(fds[1]);
}

RunningChild::RunningChild(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                           ChildStreams streams)
{
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    const int wanted[3] = {streams.in, streams.out, streams.err};
    for (int target = 0; target < 3; ++target) {
        if (wanted[target] < 0)
            ::posix_spawn_file_actions_addclose(&actions, target);
        else
            ::posix_spawn_file_actions_adddup2(&actions, wanted[target], target);
    }
    // Not what this process happens to have: a test runner may ignore SIGINT or SIGPIPE.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t defaults;
    ::sigemptyset(&defaults);
    for (const int number : {SIGINT, SIGTERM, SIGPIPE})
        ::sigaddset(&defaults, number);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    // The program's catalogue reaches folders every account shares, which no
    // variable moves: it runs in a mount namespace of its own where an empty
    // file system covers each of them, or not at all. The shell execs the
    // program, so signals still reach it by this pid.
    static constexpr const char* UNSHARE = "/usr/bin/unshare";
    static constexpr const char* COVER_SHARED_FOLDERS
        = "for d in /var/tmp /var/crash /var/cache/apt/archives; do"
          " if [ -d \"$d\" ]; then mount -t tmpfs -o size=1m sovex-test \"$d\" || exit 97; fi; done; exec \"$@\"";
    std::vector<std::string> texts {UNSHARE};
    if (::geteuid() != 0)
        texts.emplace_back("--map-root-user");  // a user namespace lets an ordinary user mount there
    texts.insert(texts.end(), {"--mount", "--propagation", "private", "/bin/sh", "-c", COVER_SHARED_FOLDERS,
                               "sovex-test-child", program.string()});
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    const int spawned = ::posix_spawn(&pid_, UNSHARE, &actions, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + program.string());
    }
}

RunningChild::~RunningChild()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        wait();
    }
}

void RunningChild::signal(int number) const
{
    if (pid_ > 0)
        ::kill(pid_, number);
}

int RunningChild::wait()
{
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
}

StreamReader::StreamReader(std::vector<Fd> fds) : fds_(std::move(fds)), texts_(fds_.size()) {}

void StreamReader::add(Fd fd)
{
    fds_.push_back(std::move(fd));
    texts_.emplace_back();
}

bool StreamReader::read_until(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    char buffer[65536];
    while (!done()) {
        std::vector<pollfd> polls;
        for (const Fd& fd : fds_)
            polls.push_back({fd.get(), POLLIN, 0});  // ended streams are -1, which poll skips
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || std::all_of(fds_.begin(), fds_.end(), [](const Fd& fd) { return fd.get() < 0; }))
            return done();
        if (::poll(polls.data(), polls.size(), int(left.count())) < 0 && errno != EINTR)
            throw std::runtime_error("poll failed");
        for (std::size_t i = 0; i < fds_.size(); ++i) {
            if (polls[i].fd < 0 || polls[i].revents == 0)
                continue;
            const ssize_t n = ::read(fds_[i].get(), buffer, sizeof buffer);
            if (n > 0)
                texts_[i].append(buffer, std::size_t(n));
            else if (n == 0 || errno != EINTR)
                fds_[i].reset();  // end of file, or EIO from a terminal whose other side is gone
        }
    }
    return true;
}

void StreamReader::read_to_end()
{
    read_until([] { return false; }, std::chrono::minutes(1));
}

std::filesystem::path cli_program()
{
    return platform::executable_dir() / SOVEX_CLI_FILE_NAME;
}

ChildResult run_child(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      std::string_view input)
{
    Pipe in;
    Pipe out;
    Pipe err;
    RunningChild child(program, arguments, {in.read.get(), out.write.get(), err.write.get()});
    in.read.reset();
    out.write.reset();
    err.write.reset();

    // A child that never reads its input must not kill us with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    std::size_t written = 0;
    while (written < input.size()) {
        const ssize_t n = ::write(in.write.get(), input.data() + written, input.size() - written);
        if (n <= 0)
            break;
        written += std::size_t(n);
    }
    in.write.reset();

    std::vector<Fd> outputs;
    outputs.push_back(std::move(out.read));
    outputs.push_back(std::move(err.read));
    StreamReader reader(std::move(outputs));
    reader.read_to_end();
    const int status = child.wait();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), reader.text(0), reader.text(1)};
}

}  // namespace sovex::test

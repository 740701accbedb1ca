// Programs started with posix_spawn: /bin/sh stands for cmd.exe, xdg-open for
// the shell's "open".
#include "platform/processes.hpp"

#include "platform/platform.hpp"
#include "platform/posix_calls.hpp"

#include <algorithm>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace sovex::platform::processes {
namespace {

using posix_files::errno_text;
using posix_files::Fd;

// Starts `argv[0]` (searched in PATH when `search_path`) with `actions` applied.
pid_t spawn(const char* const argv[], const posix_spawn_file_actions_t* actions, bool search_path)
{
    pid_t pid = 0;
    auto* args = const_cast<char* const*>(argv);
    const int rc = search_path ? ::posix_spawnp(&pid, argv[0], actions, nullptr, args, environ)
                               : ::posix_spawn(&pid, argv[0], actions, nullptr, args, environ);
    if (rc != 0)
        throw PlatformError(errno_text(std::string("cannot start ") + argv[0], rc));
    return pid;
}

// Started programs are independent: a detached thread only collects their exit
// so they leave no zombie behind. It never keeps the program alive.
void reap_in_background(pid_t pid)
{
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// `argv` with input from /dev/null and both outputs into `output`.
pid_t spawn_into(const char* const argv[], int output, bool search_path)
{
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, output, 1);
    ::posix_spawn_file_actions_adddup2(&actions, output, 2);
    pid_t pid = 0;
    try {
        pid = spawn(argv, &actions, search_path);
    } catch (...) {
        ::posix_spawn_file_actions_destroy(&actions);
        throw;
    }
    ::posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Runs `argv` to its end; its output is read so it never blocks on a full
// pipe, and kept up to `keep` bytes.
ProgramRun run_to_end(const char* const argv[], bool search_path, std::size_t keep)
{
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0)
        throw PlatformError(errno_text("pipe", errno));
    Fd read_end(pipe_fds[0]);
    Fd write_end(pipe_fds[1]);
    const pid_t pid = spawn_into(argv, write_end.get(), search_path);
    write_end.reset();

    ProgramRun run;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(read_end.get(), buffer, sizeof buffer);
        if (got > 0) {
            run.output.append(buffer, std::min(std::size_t(got), keep - std::min(keep, run.output.size())));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        break;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            throw PlatformError(errno_text("waitpid", errno));
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

}  // namespace

int run_shell_wait(std::string_view command_line)
{
    const std::string command(command_line);
    const char* const argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    return run_to_end(argv, false, 0).status;
}

ProgramRun run_program(const std::vector<std::string>& arguments)
{
    constexpr std::size_t KEPT_OUTPUT = 64 * 1024;
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    return run_to_end(argv.data(), true, KEPT_OUTPUT);
}

void start_shell(std::string_view command_line)
{
    const std::string command(command_line);
    const char* const argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    reap_in_background(spawn(argv, nullptr, false));
}

void open_url(std::string_view url)
{
    // The address is one argument, never shell text.
    const std::string address(url);
    const char* const argv[] = {"xdg-open", address.c_str(), nullptr};
    reap_in_background(spawn(argv, nullptr, true));
}

}  // namespace sovex::platform::processes

#include "platform/console.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace sovex::platform {

namespace {

std::atomic<StopHandler> stop_handler {nullptr};
std::atomic<bool> stop_seen {false};
static_assert(std::atomic<StopHandler>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "signal handlers touch them");

extern "C" void on_stop_signal(int number)
{
    const int saved_errno = errno;
    if (stop_seen.exchange(true)) {
        // Blocked until this handler returns, then the default action ends the program.
        ::signal(number, SIG_DFL);
        ::raise(number);
    } else if (const StopHandler handler = stop_handler.load()) {
        handler(number == SIGINT ? StopSignal::interrupt : StopSignal::terminate);
    }
    errno = saved_errno;
}

}  // namespace

bool stdin_is_terminal()
{
    return ::isatty(STDIN_FILENO) == 1;
}

bool stderr_is_terminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

int stderr_columns()
{
    winsize size {};
    if (!stderr_is_terminal() || ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_col;
}

void use_utf8_console_output() {}

void prepare_standard_streams()
{
    ::signal(SIGPIPE, SIG_IGN);
    // In increasing order, so open() hands out exactly the missing number.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int null_fd = ::open("/dev/null", O_RDWR);
        if (null_fd >= 0 && null_fd != fd) {
            ::dup2(null_fd, fd);
            ::close(null_fd);
        }
    }
}

void handle_stop_signals(StopHandler on_stop)
{
    stop_handler.store(on_stop);
    stop_seen.store(false);
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    ::sigemptyset(&action.sa_mask);
    ::sigaddset(&action.sa_mask, SIGINT);
    ::sigaddset(&action.sa_mask, SIGTERM);
    // Reads and writes under way resume instead of failing with EINTR: the report must still be written.
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGINT, SIGTERM}) {
        struct sigaction previous {};
        if (::sigaction(number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(number, &action, nullptr);
    }
}

}  // namespace sovex::platform

#include "cli/stop_on_signal.hpp"

#include <atomic>

namespace sovex::cli {

namespace {

// Written by the signal handler, so lock-free atomics only.
std::atomic<StopRequest*> target {nullptr};
constexpr int NO_SIGNAL = -1;
std::atomic<int> received_signal {NO_SIGNAL};
static_assert(std::atomic<StopRequest*>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "a signal handler sets them");

void on_stop(platform::StopSignal signal) noexcept
{
    received_signal.store(int(signal));
    if (StopRequest* stop = target.load())
        stop->request();
}

}  // namespace

StopOnSignal::StopOnSignal(StopRequest& stop)
{
    received_signal.store(NO_SIGNAL);
    target.store(&stop);
    platform::handle_stop_signals(on_stop);
}

StopOnSignal::~StopOnSignal()
{
    target.store(nullptr);
}

std::optional<platform::StopSignal> StopOnSignal::received() const
{
    const int signal = received_signal.load();
    if (signal == NO_SIGNAL)
        return std::nullopt;
    return platform::StopSignal(signal);
}

}  // namespace sovex::cli

#pragma once

#include "engine/stop_request.hpp"
#include "platform/console.hpp"

#include <optional>

namespace sovex::cli {

// While it lives, the first SIGINT or SIGTERM (on Windows Ctrl-C, Ctrl-Break
// or closing the console) asks `stop` to end the run early, so the program
// still writes its log and the report of what was done instead of dying with
// a clean half done. One at a time: the signal handlers are process-wide.
class StopOnSignal final {
public:
    explicit StopOnSignal(StopRequest& stop);
    StopOnSignal(const StopOnSignal&) = delete;
    StopOnSignal& operator=(const StopOnSignal&) = delete;
    ~StopOnSignal();

    // The signal that asked for the stop, if one did.
    std::optional<platform::StopSignal> received() const;
};

}  // namespace sovex::cli

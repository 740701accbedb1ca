#pragma once
// What a run is given by whoever starts it: the user's filters and the clock
// its ages are measured from. Each run takes its own; nothing is set on the
// engine before it.

#include "support/run_filters.hpp"

#include <chrono>
#include <functional>

namespace sovex {

using RunClock = std::function<std::chrono::system_clock::time_point()>;

struct RunOptions {
    // What the run leaves alone: files changed in the last min_age_hours
    // hours, files named like a keep pattern, and the kept folders with all
    // below them. The default keeps nothing out.
    RunFilters filters;
    // Read once as the run starts.
    RunClock clock = [] { return std::chrono::system_clock::now(); };
};

}  // namespace sovex

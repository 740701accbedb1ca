#pragma once
// A clean's line in the history, made the same way for every caller: the
// window, sovex-cli clean and the automatic run.

#include "engine/report.hpp"
#include "engine/sections.hpp"
#include "schedule/history.hpp"

#include <ctime>
#include <string>

namespace sovex {

class RunRecord final {
public:
    // Started now.
    RunRecord(RunTrigger trigger, SectionSet sections);
    RunRecord(RunTrigger trigger, SectionSet sections, std::time_t started);

    // Done, or stopped when the report says the run was stopped.
    HistoryEntry finished(const CleanReport& report, std::time_t ended = std::time(nullptr)) const;
    HistoryEntry failed(std::string reason, std::time_t ended = std::time(nullptr)) const;

private:
    HistoryEntry entry(std::time_t ended) const;

    RunTrigger trigger_;
    SectionSet sections_;
    std::time_t started_;
};

}  // namespace sovex

/*
 * Builds the history entry for one clean from its trigger, its sections and its two times. The
 * start is fixed when the object is made; finished and failed both begin with the same private
 * step and then add the outcome.
 */
#include "schedule/run_record.hpp"

namespace sovex {

RunRecord::RunRecord(RunTrigger trigger, SectionSet sections) : RunRecord(trigger, sections, std::time(nullptr))
{
}

RunRecord::RunRecord(RunTrigger trigger, SectionSet sections, std::time_t started)
    : trigger_(trigger), sections_(sections), started_(started)
{
}

HistoryEntry RunRecord::entry(std::time_t ended) const
{
    HistoryEntry entry;
    entry.started = history_time(started_);
    entry.ended = history_time(ended);
    entry.trigger = trigger_;
    // Each section once, in the sections' own order.
    for (const Section section : ALL_SECTIONS) {
        if (sections_.contains(section))
            entry.sections.emplace_back(section_code(section));
    }
    return entry;
}

HistoryEntry RunRecord::finished(const CleanReport& report, std::time_t ended) const
{
    HistoryEntry done = entry(ended);
    done.removed_files = report.removed_files;
    done.skipped_files = report.skipped_files;
    done.freed_bytes = report.freed_bytes;
    done.result = report.stopped ? RunResult::stopped : RunResult::done;
    return done;
}

HistoryEntry RunRecord::failed(std::string reason, std::time_t ended) const
{
    // The counts stay at zero, because a failure carries no report; history_line later shortens
    // the reason to 500 bytes.
    HistoryEntry failure = entry(ended);
    failure.result = RunResult::failed;
    failure.reason = std::move(reason);
    return failure;
}

}  // namespace sovex

#pragma once
// Which files of a reviewed plan a clean takes: the chosen ones, less what a
// walk would leave out now (a running browser's targets, the keep list).
// The age filter is the remover's, as in every clean.

#include "engine/cleaner_engine.hpp"
#include "engine/scan_files.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace sovex {

class CleanerEngine::PlanFilter final {
public:
    // Logs each running browser (its name added to `browsers_left_out`) and
    // each kept folder met, once, as a walk would.
    PlanFilter(const CleanerEngine& engine, const CleanPlan& plan, engine_detail::RunWalk& run,
               std::vector<std::string>& browsers_left_out);

    std::uint64_t count() const { return count_; }
    bool takes(std::size_t index) const { return takes_[index]; }
    // How the catalogue chooses the files of the plan's target `target` now.
    TargetMode mode(std::uint32_t target) const { return modes_[target]; }

private:
    // Whether the folder lies in a kept folder (its own identity, one of its
    // parents', or above its walk's top folder).
    bool kept(std::uint32_t folder);

    const CleanerEngine& engine_;
    const ScanFiles& files_;
    engine_detail::RunWalk& run_;
    enum class Kept : std::uint8_t { unknown, yes, no };
    std::vector<Kept> kept_;  // per folder of the list
    std::vector<bool> takes_;
    std::vector<TargetMode> modes_;  // per target of the list
    std::uint64_t count_ = 0;
};

}  // namespace sovex

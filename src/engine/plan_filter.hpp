#pragma once
// Which files of a reviewed plan a clean takes: the chosen ones, less what a
// walk would leave out now (a running browser's targets, the keep list).
// The run's rules decide both, as in a walk; the age is the remover's, as
// in every clean.

#include "engine/cleaner_engine.hpp"
#include "engine/scan_files.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sovex {

// Whether a listed folder lies in a kept folder (its own identity, one of
// its parents', or above its walk's top folder); each folder is asked once,
// and each kept folder met is logged once, as a walk would.
class CleanerEngine::KeptBelow final {
public:
    KeptBelow(const CleanerEngine& engine, const platform::FolderList& folders, engine_detail::RunWalk& run)
        : engine_(engine), folders_(folders), run_(run), kept_(folders.size(), Kept::unknown)
    {
    }
    bool operator()(std::uint32_t folder);

private:
    const CleanerEngine& engine_;
    const platform::FolderList& folders_;
    engine_detail::RunWalk& run_;
    enum class Kept : std::uint8_t { unknown, yes, no };
    std::vector<Kept> kept_;  // per folder of the list
};

class CleanerEngine::PlanFilter final {
public:
    // Logs each running browser (its name recorded in the run's rules) and
    // each kept folder met, once, as a walk would.
    PlanFilter(const CleanerEngine& engine, const CleanPlan& plan, engine_detail::RunWalk& run);

    std::uint64_t count() const { return count_; }
    bool takes(std::size_t index) const { return takes_[index]; }
    // How the catalogue chooses the files of the plan's target `target` now.
    TargetMode mode(std::uint32_t target) const { return modes_[target]; }
    // The plan's cookie databases still in the catalogue to prune: those
    // listed by site with a site chosen, and those listed as a file, chosen,
    // that a keep list made since now spares.
    const std::vector<std::uint32_t>& cookie_targets() const { return cookie_targets_; }
    // The names of a cookie database's chosen sites; nothing for one listed
    // as a file, whose sites the keep list alone decides.
    std::optional<std::set<std::string>> chosen_sites(std::uint32_t target) const;

private:
    const ScanFiles& files_;
    engine_detail::RunWalk& run_;
    KeptBelow kept_;
    std::vector<bool> takes_;
    const CleanPlan& plan_;
    std::vector<TargetMode> modes_;  // per target of the list
    std::vector<std::uint32_t> cookie_targets_;
    std::uint64_t count_ = 0;
};

}  // namespace sovex

#pragma once
// Where the files of a plan read from a file are now: the normal link-safe
// walk of the catalogue's targets holding them marks each one it produces;
// every other planned file is told apart by why it was not produced.

#include "engine/cleaner_engine.hpp"
#include "engine/plan_filter.hpp"
#include "engine/planned_list.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sovex {

class CleanerEngine::PlannedSearch final {
public:
    // A file not found: its counter in the report and its log line (empty: none).
    using Skip =
        std::function<void(std::uint64_t CleanReport::*reason, const std::string& line, const std::string& path)>;
    // A file to remove: its target, the walk's folder, its name and the plan's stamp; false ends the run.
    using Take = std::function<bool(std::uint32_t target, std::uint32_t folder, platform::NativeStringView name,
                                    const platform::EntryStamp& stamp)>;

    // Throws std::invalid_argument when a planned file lies in no target.
    // Logs each running browser (recorded in the run's rules); `run` holds
    // the clean's rules, made from `options`.
    PlannedSearch(const CleanerEngine& engine, const PlannedList& planned, const RunOptions& options,
                  engine_detail::RunWalk& run);

    // Walks, then hands every planned file not found to `skip`, unless a stop
    // came first: what was not searched is not told. Then leaves out what the
    // run's filters keep.
    void search(const Skip& skip);
    std::uint64_t count() const { return count_; }
    // Each file to remove, in the list's order.
    void for_each(const Take& take) const;

    const platform::FolderList& folders() const { return walk_.folders; }
    std::size_t target_count() const { return targets_.size(); }
    const std::string& label(std::uint32_t target) const { return targets_[target].label; }
    TargetMode mode(std::uint32_t target) const { return targets_[target].mode; }
    Section section(std::uint32_t target) const { return targets_[target].section; }
    const std::filesystem::path& path(std::uint32_t target) const { return targets_[target].path; }
    // The planned cookie databases a keep list spares: pruned by it, not deleted.
    const std::vector<std::uint32_t>& cookie_targets() const { return cookie_targets_; }
    // The sections of the targets holding planned files.
    SectionSet file_sections() const { return file_sections_; }

private:
    class Sink;

    // Marks: the walk's folder of a found file, or one of these.
    static constexpr std::uint32_t NOT_FOUND = UINT32_MAX;
    static constexpr std::uint32_t LEFT_OUT = UINT32_MAX - 1;  // kept by the run's filters

    void check_targets();
    void tell_not_found(const Skip& skip);
    void leave_out_kept();
    std::uint32_t target_of(std::uint32_t folder) const;

    const CleanerEngine& engine_;
    const PlannedList& planned_;
    engine_detail::RunWalk& run_;
    std::vector<CleanupTarget> targets_;
    SectionSet file_sections_;
    std::vector<bool> walked_;   // per target: holds a planned file
    std::vector<bool> allowed_;  // per target: still in the catalogue, no running browser's
    std::vector<std::uint32_t> cookie_targets_;
    // The search's own walk, without the user's filters: the clean applies
    // them, with their log lines. The shared temporary folders' rule stays.
    engine_detail::RunRules walk_rules_;
    engine_detail::RunWalk walk_;
    std::vector<std::uint32_t> marks_;  // per planned file, in the list's order
    std::vector<std::pair<std::uint32_t, std::uint32_t>> walk_starts_;  // (first folder, target), in walk order
    std::vector<platform::NativeString> unreadable_;                     // folder keys
    std::vector<platform::NativeString> other_file_systems_;             // folder keys
    std::uint64_t count_ = 0;
};

}  // namespace sovex

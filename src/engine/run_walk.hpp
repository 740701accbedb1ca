#pragma once
// What the walks of one run share: the folders met, which of them were
// already walked and for which files, and the mounts already reported. A file
// is produced once per run, by the first target that reaches it, whatever the
// spelling of the targets' paths.

#include "engine/keep_rules.hpp"
#include "engine/target_mode.hpp"
#include "platform/file_tree.hpp"
#include "support/run_filters.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace sovex::engine_detail {

// The target folders a run has walked, with the files each produced. A later
// target inside one of them (found by climbing from it), or one of them
// inside a later target (met by its walk), is a folder whose files are partly
// or wholly produced already; everything below it inherits that.
class WalkedRoots final {
public:
    void add(const platform::FileId& folder, std::uint8_t walked) { roots_.push_back({folder, walked}); }
    bool empty() const { return roots_.empty(); }

    // What was produced from the folder itself as a walked root.
    std::uint8_t of(const platform::FileId& folder) const
    {
        std::uint8_t bits = WALKED_NONE;
        for (const Root& root : roots_) {
            if (root.id == folder)
                bits = std::uint8_t(bits | root.walked);
        }
        return bits;
    }
    // What was produced below any of `ancestry` (a folder and those above it).
    std::uint8_t covering(const std::vector<platform::FileId>& ancestry) const
    {
        std::uint8_t bits = WALKED_NONE;
        for (const platform::FileId& folder : ancestry)
            bits = std::uint8_t(bits | of(folder));
        return bits;
    }

private:
    struct Root {
        platform::FileId id;
        std::uint8_t walked;
    };
    std::vector<Root> roots_;
};

// The latest change a file may show to be taken by a run that leaves alone
// what changed in the last `min_age_hours` hours; NO_CHANGE_LIMIT for 0.
inline std::int64_t newest_change_for(std::uint32_t min_age_hours, std::chrono::system_clock::time_point now)
{
    if (min_age_hours == 0)
        return platform::NO_CHANGE_LIMIT;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    return std::int64_t(seconds) - std::int64_t(min_age_hours) * 60 * 60;
}

// A shared temporary folder holds files of programs still running; a day
// untouched is the least that marks one as left behind.
inline constexpr std::int64_t SHARED_TEMP_MIN_AGE = 24 * 60 * 60;

struct RunWalk {
    RunWalk(const std::vector<std::filesystem::path>& homes, const RunFilters& filters,
            std::chrono::system_clock::time_point now, std::uint32_t run_user)
        : guard(homes), newest_change(newest_change_for(filters.min_age_hours, now)),
          newest_shared(std::min(newest_change,
                                 std::int64_t(std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch())
                                                  .count())
                                     - SHARED_TEMP_MIN_AGE)),
          user(run_user), keep_patterns(filters.keep), kept_folders(filters.keep)
    {
    }

    // What a file of a target in `mode` must still be as it goes: the walk
    // chose it by these same limits, and the remover asks them again.
    platform::RemovalRule removal_rule(TargetMode mode) const
    {
        switch (mode) {
        case TargetMode::owned: return {newest_change, user};
        case TargetMode::shared_temp: return {newest_shared, user};
        default: return {newest_change, std::nullopt};
        }
    }

    platform::HomeGuard guard;
    // What the user keeps out of the run, fixed when it starts.
    const std::int64_t newest_change;
    // The latest last change (the later of content and status change) a
    // shared temporary file may show, by the run's clock.
    const std::int64_t newest_shared;
    const std::uint32_t user;  // the account whose files the owner rules take
    const KeepPatterns keep_patterns;
    KeptFolders kept_folders;
    platform::FolderList folders;
    WalkedRoots walked;
    std::vector<std::filesystem::path> mounts_reported;
};

// Receives a target's files. A folder that fails part way through its listing
// is dropped: its files already received are not to be counted.
class FileSink {
public:
    virtual ~FileSink() = default;
    virtual void file(const platform::FoundFile& file) = 0;
    virtual void drop_folder(std::uint32_t folder) = 0;
    // True when it reads every file's size.
    virtual bool wants_sizes() const { return false; }
    // A folder the walk did not enter: it could not be read (logged already),
    // or it lies on another file system.
    virtual void unreadable(const std::filesystem::path&) {}
    virtual void other_file_system(const std::filesystem::path&) {}
};

}  // namespace sovex::engine_detail

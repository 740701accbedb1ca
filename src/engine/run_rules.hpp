#pragma once
// What a run leaves alone, fixed as it starts, in one place: the keep list
// (name patterns and kept folders), the age, the shared temporary folders'
// rule and the browsers found running. The walk, the plan filter and the
// remover all ask this object, so no two of them can drift apart.

#include "engine/keep_rules.hpp"
#include "engine/run_options.hpp"
#include "engine/target_mode.hpp"
#include "platform/file_tree.hpp"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace sovex::engine_detail {

// A shared temporary folder holds files of programs still running; a day
// untouched is the least that marks one as left behind.
inline constexpr std::int64_t SHARED_TEMP_MIN_AGE = 24 * 60 * 60;

class RunRules final {
public:
    // `user`: the account whose files the owner rules take.
    RunRules(const RunFilters& filters, std::chrono::system_clock::time_point now, std::uint32_t user);
    RunRules(const RunOptions& options, std::uint32_t user) : RunRules(options.filters, options.clock(), user) {}

    std::uint32_t min_age_hours() const { return min_age_hours_; }
    // The sites whose cookies stay; with any, cookie databases are pruned, not deleted.
    const std::vector<std::string>& cookie_keep() const { return cookie_keep_; }
    std::uint32_t user() const { return user_; }

    // The latest last change a file may show to be taken (on POSIX the later
    // of content and status change); NO_CHANGE_LIMIT when no age is set.
    std::int64_t newest_change() const { return newest_change_; }
    // Whether the keep list names the file.
    bool keeps_name(platform::NativeStringView name) const
    {
        return !keep_patterns_.empty() && keep_patterns_.matches(name);
    }
    // Whether a target in the owner mode `mode` (owned, shared_temp) takes
    // the file whose own stamp is `stamp`: the user's, and for a shared
    // temporary folder last changed (content or status, the later) a day
    // before the run's clock or more.
    bool takes_owned(TargetMode mode, const platform::FileStamp& stamp) const
    {
        if (stamp.owner != user_)
            return false;
        return mode != TargetMode::shared_temp || stamp.modified <= newest_shared_;
    }
    // What a file of a target in `mode` must still be as it goes: the walk
    // chose it by these same limits, and the remover asks them again.
    platform::RemovalRule removal_rule(TargetMode mode) const;

    // The kept folders, by identity (KeptFolders::NONE: none).
    bool has_kept_folders() const { return !kept_folders_.empty(); }
    std::size_t kept_folder(const platform::FileId& folder) const { return kept_folders_.find(folder); }
    std::size_t kept_folder_among(const std::vector<platform::FileId>& ancestry) const
    {
        return kept_folders_.find_any(ancestry);
    }
    const std::string& kept_folder_path(std::size_t at) const { return kept_folders_.path(at); }
    // True the first time a kept folder is met: a run says once that it kept one.
    bool first_meeting(std::size_t at) { return kept_folders_.first_meeting(at); }

    // The browsers found running, whose data the run leaves whole: each
    // name once, in the order they were found. True when `name` is new.
    bool leave_out_browser(const std::string& name);
    const std::vector<std::string>& browsers_left_out() const { return browsers_left_out_; }

private:
    const std::uint32_t min_age_hours_;
    const std::vector<std::string> cookie_keep_;
    const std::uint32_t user_;
    const std::int64_t newest_change_;
    // The latest last change a shared temporary file may show, by the run's clock.
    const std::int64_t newest_shared_;
    const KeepPatterns keep_patterns_;
    KeptFolders kept_folders_;
    std::vector<std::string> browsers_left_out_;
};

}  // namespace sovex::engine_detail

#pragma once
// Walking one target of a run: the mode's name filter and the run's rules
// over the platform's link-safe walk, producing only files that no earlier
// target of the run produced. The runs (scan, clean, a plan's search) use
// it; it knows nothing of them.

#include "engine/cleanup_target.hpp"
#include "engine/run_texts.hpp"
#include "engine/run_walk.hpp"
#include "engine/stop_request.hpp"
#include "platform/file_tree.hpp"

#include <string>
#include <vector>

namespace sovex::engine_detail {

class TargetWalker final {
public:
    // `skip_names`: file names a folder walk never produces, compared without regard to case.
    TargetWalker(RunTexts texts, const StopRequest& stop_request, const std::vector<std::string>& skip_names);

    // The top folder's walk status (refused_root for any refusal).
    platform::WalkStatus walk(const CleanupTarget& target, RunWalk& run, FileSink& sink) const;
    // Says once per run that the kept folder `at` was left out.
    void log_kept_folder(RunRules& rules, std::size_t at) const;

    const RunTexts& texts() const { return texts_; }
    const StopRequest& stop_request() const { return stop_request_; }
    const std::vector<platform::NativeString>& folded_skip_names() const { return folded_skip_names_; }

private:
    RunTexts texts_;
    const StopRequest& stop_request_;
    std::vector<platform::NativeString> folded_skip_names_;
};

}  // namespace sovex::engine_detail

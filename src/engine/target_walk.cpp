// Walking one target: the mode's name filter over the platform's link-safe
// walk, producing only files that no earlier target of the run produced.
#include "engine/cleaner_engine.hpp"
#include "engine/name_match.hpp"
#include "engine/target_safety.hpp"

#include <algorithm>

namespace sovex {

namespace {

using engine_detail::RunWalk;
using platform::FolderEntry;
using platform::NativeChar;
using platform::NativeStringView;

constexpr NativeChar THUMBCACHE[] = {'t', 'h', 'u', 'm', 'b', 'c', 'a', 'c', 'h', 'e'};
constexpr NativeChar ICONCACHE[] = {'i', 'c', 'o', 'n', 'c', 'a', 'c', 'h', 'e'};
constexpr NativeStringView THUMBCACHE_PREFIX(THUMBCACHE, std::size(THUMBCACHE));
constexpr NativeStringView ICONCACHE_PREFIX(ICONCACHE, std::size(ICONCACHE));

// The files a folder mode produces, as the bit that records them.
std::uint8_t walked_bit(std::string_view mode)
{
    if (mode == MODE_ALL)
        return engine_detail::WALKED_ALL;
    if (mode == MODE_THUMBCACHE)
        return engine_detail::WALKED_THUMBCACHE;
    if (mode == MODE_ICONCACHE)
        return engine_detail::WALKED_ICONCACHE;
    return engine_detail::WALKED_NONE;
}

// Adapts a plain visitor for iter_target_files, which cannot take files back.
class VisitorSink final : public engine_detail::FileSink {
public:
    explicit VisitorSink(const TargetFileVisitor& visit) : visit_(visit) {}
    void file(const platform::FoundFile& file) override { visit_(file); }
    void drop_folder(std::uint32_t) override {}

private:
    const TargetFileVisitor& visit_;
};

}  // namespace

// One target's walk: skips what earlier targets of the run produced, applies
// the skip names and the mode's prefix, and logs mounts and unreadable folders.
class CleanerEngine::TargetWalk final : public platform::WalkVisitor {
public:
    // `covered`: what earlier targets produced from the folders above this one's.
    TargetWalk(const CleanerEngine& engine, RunWalk& run, std::string_view mode, engine_detail::FileSink& sink,
               std::uint8_t covered)
        : engine_(engine), run_(run), sink_(sink), single_(mode == MODE_SINGLE), bit_(walked_bit(mode)),
          covered_(covered), first_folder_(std::uint32_t(run.folders.size()))
    {
        if (mode == MODE_THUMBCACHE)
            prefix_ = THUMBCACHE_PREFIX;
        else if (mode == MODE_ICONCACHE)
            prefix_ = ICONCACHE_PREFIX;
    }

    FolderEntry enter(const platform::FolderList& folders, std::uint32_t folder) override
    {
        if (engine_.stop_request.requested())
            return FolderEntry::stop;
        // A folder inherits what was produced below its parent, and adds what
        // was produced below itself as an earlier target's folder.
        const std::uint32_t parent = folders[folder].parent;
        std::uint8_t inherited = covered_;
        if (parent != platform::FolderList::NO_PARENT && parent >= first_folder_)
            inherited = walked_below_[parent - first_folder_];
        if (!run_.walked.empty())
            inherited = std::uint8_t(inherited | run_.walked.of(folders[folder].id));
        walked_below_.resize(folder - first_folder_ + 1, engine_detail::WALKED_NONE);
        walked_below_[folder - first_folder_] = inherited;
        earlier_ = inherited;
        return (earlier_ & engine_detail::WALKED_ALL) ? FolderEntry::pass_over : FolderEntry::walk;
    }

    void file(const platform::FoundFile& file) override
    {
        const NativeStringView name = file.name();
        if ((earlier_ & engine_detail::WALKED_THUMBCACHE) && engine_detail::starts_with_folded(name, THUMBCACHE_PREFIX))
            return;
        if ((earlier_ & engine_detail::WALKED_ICONCACHE) && engine_detail::starts_with_folded(name, ICONCACHE_PREFIX))
            return;
        if (!single_) {
            for (const platform::NativeString& skip : engine_.folded_skip_names_) {
                if (engine_detail::equals_folded(name, NativeStringView(skip)))
                    return;
            }
            if (!engine_detail::starts_with_folded(name, prefix_))
                return;
        }
        sink_.file(file);
    }

    void other_file_system(const std::filesystem::path& folder) override
    {
        auto& reported = run_.mounts_reported;
        if (std::find(reported.begin(), reported.end(), folder) != reported.end())
            return;
        reported.push_back(folder);
        engine_.log(engine_.tr("log_other_file_system", {{"path", platform::path_to_utf8(folder)}}));
    }

    bool wants_sizes() const override { return sink_.wants_sizes(); }

    void unreadable(const std::filesystem::path& folder, const std::string& error, std::uint32_t listed) override
    {
        if (listed != platform::FolderList::NO_PARENT)
            sink_.drop_folder(listed);
        engine_.log(engine_.tr("log_read_error", {{"path", platform::path_to_utf8(folder)}, {"error", error}}));
    }

private:
    const CleanerEngine& engine_;
    RunWalk& run_;
    engine_detail::FileSink& sink_;
    const bool single_;
    const std::uint8_t bit_;
    const std::uint8_t covered_;
    const std::uint32_t first_folder_;        // the index of this walk's first folder in the run's list
    std::vector<std::uint8_t> walked_below_;  // per folder of this walk: what earlier targets produced there
    NativeStringView prefix_;
    std::uint8_t earlier_ = engine_detail::WALKED_NONE;  // of the folder whose files come now
};

void CleanerEngine::iter_target_files(const CleanupTarget& target, const TargetFileVisitor& visit) const
{
    RunWalk run(platform_.home_dirs());
    VisitorSink sink(visit);
    walk_target(target, run, sink);
}

void CleanerEngine::walk_target(const CleanupTarget& target, RunWalk& run, engine_detail::FileSink& sink) const
{
    if (const engine_detail::Refusal refusal = engine_detail::spelling_refusal(target.path);
        refusal != engine_detail::Refusal::none) {
        log_refused(target.path, refusal);
        return;
    }
    if (target.mode != MODE_SINGLE && walked_bit(target.mode) == engine_detail::WALKED_NONE)
        return;
    const bool single = target.mode == MODE_SINGLE;
    // Climbing from the target finds an earlier target above it (or the same folder).
    const std::uint8_t covered = run.walked.empty()
        ? engine_detail::WALKED_NONE
        : run.walked.covering(platform::walk_ancestry(single ? target.path.parent_path() : target.path));
    TargetWalk walk(*this, run, target.mode, sink, covered);
    const std::uint32_t top = std::uint32_t(run.folders.size());
    if (single) {
        platform::find_file(target.path, run.folders, walk);
        return;
    }
    const platform::WalkResult result = platform::walk_folder(target.path, run.guard, run.folders, walk);
    if (result.status == platform::WalkStatus::walked && run.folders.size() > top)
        run.walked.add(run.folders[top].id, walked_bit(target.mode));
    switch (result.status) {
    case platform::WalkStatus::refused_root: log_refused(target.path, engine_detail::Refusal::root); break;
    case platform::WalkStatus::refused_home: log_refused(target.path, engine_detail::Refusal::home); break;
    case platform::WalkStatus::failed:
        log(tr("log_read_error", {{"path", platform::path_to_utf8(target.path)}, {"error", result.error}}));
        break;
    default: break;
    }
}

}  // namespace sovex

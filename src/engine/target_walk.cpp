// Walking one target: the mode's name filter over the platform's link-safe
// walk, producing only files that no earlier target of the run produced.
#include "engine/cleaner_engine.hpp"
#include "engine/name_match.hpp"
#include "engine/target_safety.hpp"

#include <algorithm>
#include <array>
#include <chrono>

namespace sovex {

namespace {

using engine_detail::RunWalk;
using platform::FolderEntry;
using platform::NativeChar;
using platform::NativeStringView;

constexpr NativeChar THUMBCACHE[] = {'t', 'h', 'u', 'm', 'b', 'c', 'a', 'c', 'h', 'e'};
constexpr NativeChar ICONCACHE[] = {'i', 'c', 'o', 'n', 'c', 'a', 'c', 'h', 'e'};
constexpr NativeChar LOG[] = {'.', 'l', 'o', 'g'};
constexpr NativeChar DEB[] = {'.', 'd', 'e', 'b'};
constexpr NativeStringView THUMBCACHE_PREFIX(THUMBCACHE, std::size(THUMBCACHE));
constexpr NativeStringView ICONCACHE_PREFIX(ICONCACHE, std::size(ICONCACHE));
constexpr NativeStringView LOG_SUFFIX(LOG, std::size(LOG));
constexpr NativeStringView DEB_SUFFIX(DEB, std::size(DEB));

// Folders at the top of a shared temporary folder that belong to the system's
// services (private temp folders, X and ICE sockets, AppImage mounts): never walked.
bool is_service_folder(std::string_view name)
{
    static constexpr std::array<std::string_view, 6> SOCKET_FOLDERS {
        ".X11-unix", ".ICE-unix", ".XIM-unix", ".font-unix", ".Test-unix", "snap-private-tmp"};
    return name.starts_with("systemd-private-") || name.starts_with(".mount_")
        || std::find(SOCKET_FOLDERS.begin(), SOCKET_FOLDERS.end(), name) != SOCKET_FOLDERS.end();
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
    TargetWalk(const CleanerEngine& engine, RunWalk& run, TargetMode mode, engine_detail::FileSink& sink,
               std::uint8_t covered)
        : engine_(engine), run_(run), sink_(sink), single_(mode == TargetMode::single),
          bit_(engine_detail::walked_bit(mode)),
          covered_(covered), first_folder_(std::uint32_t(run.folders.size()))
    {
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
        if (earlier_ & engine_detail::WALKED_ALL)
            return FolderEntry::pass_over;
        if (!run_.kept_folders.empty()) {
            if (const std::size_t kept = run_.kept_folders.find(folders[folder].id);
                kept != engine_detail::KeptFolders::NONE) {
                engine_.log_kept_folder(run_, kept);
                return FolderEntry::pass_over;
            }
        }
        if (bit_ == engine_detail::WALKED_SHARED_TEMP && folder != first_folder_ && parent == first_folder_
            && is_service_folder(platform::native_to_utf8(folders.name_view(folder))))
            return FolderEntry::pass_over;
        return FolderEntry::walk;
    }

    void file(const platform::FoundFile& file) override
    {
        // What an earlier target produced from this folder is not produced again.
        // (A shared folder's earlier walk passed over its service folders, so
        // their files may be left out here too: never one too many.)
        for (std::uint8_t bit = engine_detail::WALKED_THUMBCACHE; bit != 0 && bit <= earlier_;
             bit = std::uint8_t(bit << 1)) {
            if ((earlier_ & bit) && chooses(bit, file))
                return;
        }
        if (!run_.keep_patterns.empty() && run_.keep_patterns.matches(file.name()))
            return;
        if (!single_) {
            const NativeStringView name = file.name();
            for (const platform::NativeString& skip : engine_.folded_skip_names_) {
                if (engine_detail::equals_folded(name, NativeStringView(skip)))
                    return;
            }
            if (!chooses(bit_, file))
                return;
        }
        sink_.file(file);
    }

    void other_file_system(const std::filesystem::path& folder) override
    {
        sink_.other_file_system(folder);
        auto& reported = run_.mounts_reported;
        if (std::find(reported.begin(), reported.end(), folder) != reported.end())
            return;
        reported.push_back(folder);
        engine_.log(engine_.tr("log_other_file_system", {{"path", platform::path_to_utf8(folder)}}));
    }

    bool wants_sizes() const override { return sink_.wants_sizes(); }
    std::int64_t newest_change() const override { return run_.newest_change; }

    void unreadable(const std::filesystem::path& folder, const std::string& error, std::uint32_t listed) override
    {
        if (listed != platform::FolderList::NO_PARENT)
            sink_.drop_folder(listed);
        sink_.unreadable(folder);
        engine_.log(engine_.tr("log_read_error", {{"path", platform::path_to_utf8(folder)}, {"error", error}}));
    }

private:
    // Whether the folder mode recorded by `bit` takes the file.
    bool chooses(std::uint8_t bit, const platform::FoundFile& file) const
    {
        const NativeStringView name = file.name();
        switch (bit) {
        case engine_detail::WALKED_ALL: return true;
        case engine_detail::WALKED_THUMBCACHE: return engine_detail::starts_with_folded(name, THUMBCACHE_PREFIX);
        case engine_detail::WALKED_ICONCACHE: return engine_detail::starts_with_folded(name, ICONCACHE_PREFIX);
        case engine_detail::WALKED_LOGS: return engine_detail::ends_with_folded(name, LOG_SUFFIX);
        case engine_detail::WALKED_PACKAGES: return engine_detail::ends_with_folded(name, DEB_SUFFIX);
        case engine_detail::WALKED_OWNED:
        case engine_detail::WALKED_SHARED_TEMP: {
            // One fstatat from the listed folder: the entry itself, a link's own owner.
            const std::optional<platform::FileStamp> stamp = file.stamp();
            if (!stamp || stamp->owner != run_.user || !folder_guarded(file))
                return false;
            return bit == engine_detail::WALKED_OWNED || stamp->modified <= run_.newest_shared;
        }
        default: return false;
        }
    }

    // Whether the file's folder keeps its entries to their owners (asked once per folder).
    bool folder_guarded(const platform::FoundFile& file) const
    {
        if (file.folder() != guarded_folder_) {
            guarded_folder_ = file.folder();
            guarded_ = file.folder_guards_entries(run_.user);
        }
        return guarded_;
    }

    const CleanerEngine& engine_;
    RunWalk& run_;
    engine_detail::FileSink& sink_;
    const bool single_;
    const std::uint8_t bit_;
    const std::uint8_t covered_;
    const std::uint32_t first_folder_;        // the index of this walk's first folder in the run's list
    std::vector<std::uint8_t> walked_below_;  // per folder of this walk: what earlier targets produced there
    std::uint8_t earlier_ = engine_detail::WALKED_NONE;  // of the folder whose files come now
    mutable std::uint32_t guarded_folder_ = platform::FolderList::NO_PARENT;
    mutable bool guarded_ = false;
};

void CleanerEngine::iter_target_files(const CleanupTarget& target, const TargetFileVisitor& visit) const
{
    RunWalk run(platform_.home_dirs(), filters, clock(), platform_.user_id());
    VisitorSink sink(visit);
    walk_target(target, run, sink);
}

platform::WalkStatus CleanerEngine::walk_target(const CleanupTarget& target, RunWalk& run,
                                               engine_detail::FileSink& sink) const
{
    if (const engine_detail::Refusal refusal = engine_detail::spelling_refusal(target.path);
        refusal != engine_detail::Refusal::none) {
        log_refused(target.path, refusal);
        return platform::WalkStatus::refused_root;
    }
    const bool single = target.mode == TargetMode::single;
    // Climbing from the target finds a kept folder it lies in (up to the root,
    // across mounts), and an earlier target above it or the same folder (as far
    // as that target's walk could have come down).
    const std::filesystem::path top_folder = single ? target.path.parent_path() : target.path;
    if (!run.kept_folders.empty()) {
        const std::size_t kept = run.kept_folders.find_any(platform::walk_ancestry(top_folder, platform::Reach::root));
        if (kept != engine_detail::KeptFolders::NONE) {
            log_kept_folder(run, kept);
            return platform::WalkStatus::walked;
        }
    }
    std::uint8_t covered = engine_detail::WALKED_NONE;
    if (!run.walked.empty())
        covered = run.walked.covering(platform::walk_ancestry(top_folder, platform::Reach::walkable));
    TargetWalk walk(*this, run, target.mode, sink, covered);
    const std::uint32_t top = std::uint32_t(run.folders.size());
    if (single)
        return platform::find_file(target.path, run.folders, walk).status;
    const platform::WalkResult result = platform::walk_folder(target.path, run.guard, run.folders, walk);
    if (result.status == platform::WalkStatus::walked && run.folders.size() > top)
        run.walked.add(run.folders[top].id, engine_detail::walked_bit(target.mode));
    switch (result.status) {
    case platform::WalkStatus::refused_root: log_refused(target.path, engine_detail::Refusal::root); break;
    case platform::WalkStatus::refused_home: log_refused(target.path, engine_detail::Refusal::home); break;
    case platform::WalkStatus::failed:
        log(tr("log_read_error", {{"path", platform::path_to_utf8(target.path)}, {"error", result.error}}));
        break;
    default: break;
    }
    return result.status;
}

}  // namespace sovex

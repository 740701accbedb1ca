// Walking one target: the mode's name filter over the platform's link-safe
// walk, producing only files that no earlier target of the run produced.
#include "engine/target_walk.hpp"

#include "engine/name_match.hpp"
#include "engine/target_safety.hpp"

#include <algorithm>
#include <array>
#include <chrono>

namespace sovex::engine_detail {

namespace {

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

// One target's walk: skips what earlier targets of the run produced, applies
// the skip names, the mode's prefix and the run's rules, and logs mounts and
// unreadable folders.
class TargetWalk final : public platform::WalkVisitor {
public:
    // `covered`: what earlier targets produced from the folders above this one's.
    TargetWalk(const TargetWalker& walker, RunWalk& run, TargetMode mode, FileSink& sink, std::uint8_t covered)
        : walker_(walker), texts_(walker.texts()), run_(run), sink_(sink),
          single_(mode == TargetMode::single), bit_(walked_bit(mode)), covered_(covered),
          first_folder_(std::uint32_t(run.folders.size()))
    {
    }

    FolderEntry enter(const platform::FolderList& folders, std::uint32_t folder) override
    {
        if (walker_.stop_request().requested())
            return FolderEntry::stop;
        // A folder inherits what was produced below its parent, and adds what
        // was produced below itself as an earlier target's folder.
        const std::uint32_t parent = folders[folder].parent;
        std::uint8_t inherited = covered_;
        if (parent != platform::FolderList::NO_PARENT && parent >= first_folder_)
            inherited = walked_below_[parent - first_folder_];
        if (!run_.walked.empty())
            inherited = std::uint8_t(inherited | run_.walked.of(folders[folder].id));
        walked_below_.resize(folder - first_folder_ + 1, WALKED_NONE);
        walked_below_[folder - first_folder_] = inherited;
        earlier_ = inherited;
        if (earlier_ & WALKED_ALL)
            return FolderEntry::pass_over;
        if (run_.rules.has_kept_folders()) {
            if (const std::size_t kept = run_.rules.kept_folder(folders[folder].id); kept != KeptFolders::NONE) {
                walker_.log_kept_folder(run_.rules, kept);
                return FolderEntry::pass_over;
            }
        }
        if (bit_ == WALKED_SHARED_TEMP && folder != first_folder_ && parent == first_folder_
            && is_service_folder(platform::native_to_utf8(folders.name_view(folder))))
            return FolderEntry::pass_over;
        return FolderEntry::walk;
    }

    void file(const platform::FoundFile& file) override
    {
        // What an earlier target produced from this folder is not produced again.
        // (A shared folder's earlier walk passed over its service folders, so
        // their files may be left out here too: never one too many.)
        for (std::uint8_t bit = WALKED_THUMBCACHE; bit != 0 && bit <= earlier_;
             bit = std::uint8_t(bit << 1)) {
            if ((earlier_ & bit) && chooses(bit, file))
                return;
        }
        if (run_.rules.keeps_name(file.name()))
            return;
        if (!single_) {
            const NativeStringView name = file.name();
            for (const platform::NativeString& skip : walker_.folded_skip_names()) {
                if (equals_folded(name, NativeStringView(skip)))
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
        texts_.log(texts_.tr("log_other_file_system", {{"path", platform::path_to_utf8(folder)}}));
    }

    bool wants_sizes() const override { return sink_.wants_sizes(); }
    std::int64_t newest_change() const override { return run_.rules.newest_change(); }

    void unreadable(const std::filesystem::path& folder, const std::string& error, std::uint32_t listed) override
    {
        if (listed != platform::FolderList::NO_PARENT)
            sink_.drop_folder(listed);
        sink_.unreadable(folder);
        texts_.log(texts_.tr("log_read_error", {{"path", platform::path_to_utf8(folder)}, {"error", error}}));
    }

private:
    // Whether the folder mode recorded by `bit` takes the file.
    bool chooses(std::uint8_t bit, const platform::FoundFile& file) const
    {
        const NativeStringView name = file.name();
        switch (bit) {
        case WALKED_ALL: return true;
        case WALKED_THUMBCACHE: return starts_with_folded(name, THUMBCACHE_PREFIX);
        case WALKED_ICONCACHE: return starts_with_folded(name, ICONCACHE_PREFIX);
        case WALKED_LOGS: return ends_with_folded(name, LOG_SUFFIX);
        case WALKED_PACKAGES: return ends_with_folded(name, DEB_SUFFIX);
        case WALKED_OWNED:
        case WALKED_SHARED_TEMP: {
            // One fstatat from the listed folder: the entry itself, a link's own owner.
            // A walk recorded in an owner mode is of that mode's target.
            const TargetMode mode = bit == WALKED_OWNED ? TargetMode::owned : TargetMode::shared_temp;
            const std::optional<platform::FileStamp> stamp = file.stamp();
            return stamp && run_.rules.takes_owned(mode, *stamp) && folder_guarded(file);
        }
        default: return false;
        }
    }

    // Whether the file's folder keeps its entries to their owners (asked once per folder).
    bool folder_guarded(const platform::FoundFile& file) const
    {
        if (file.folder() != guarded_folder_) {
            guarded_folder_ = file.folder();
            guarded_ = file.folder_guards_entries(run_.rules.user());
        }
        return guarded_;
    }

    const TargetWalker& walker_;
    const RunTexts& texts_;
    RunWalk& run_;
    FileSink& sink_;
    const bool single_;
    const std::uint8_t bit_;
    const std::uint8_t covered_;
    const std::uint32_t first_folder_;        // the index of this walk's first folder in the run's list
    std::vector<std::uint8_t> walked_below_;  // per folder of this walk: what earlier targets produced there
    std::uint8_t earlier_ = WALKED_NONE;  // of the folder whose files come now
    mutable std::uint32_t guarded_folder_ = platform::FolderList::NO_PARENT;
    mutable bool guarded_ = false;
};

}  // namespace

TargetWalker::TargetWalker(RunTexts texts, const StopRequest& stop_request, const std::vector<std::string>& skip_names)
    : texts_(texts), stop_request_(stop_request)
{
    // Folded once, in the walk's own character type, so each file costs two short compares.
    for (const std::string& name : skip_names) {
        platform::NativeString folded = platform::path_from_utf8(name).native();
        std::transform(folded.begin(), folded.end(), folded.begin(),
                       [](platform::NativeChar c) { return ascii_lower(c); });
        folded_skip_names_.push_back(std::move(folded));
    }
}

void TargetWalker::log_kept_folder(RunRules& rules, std::size_t at) const
{
    if (rules.first_meeting(at))
        texts_.log(texts_.tr("log_kept_folder", {{"path", rules.kept_folder_path(at)}}));
}

platform::WalkStatus TargetWalker::walk(const CleanupTarget& target, RunWalk& run, FileSink& sink) const
{
    if (const Refusal refusal = spelling_refusal(target.path); refusal != Refusal::none) {
        texts_.log_refused(target.path, refusal);
        return platform::WalkStatus::refused_root;
    }
    const bool single = target.mode == TargetMode::single;
    // Climbing from the target finds a kept folder it lies in (up to the root,
    // across mounts), and an earlier target above it or the same folder (as far
    // as that target's walk could have come down).
    const std::filesystem::path top_folder = single ? target.path.parent_path() : target.path;
    if (run.rules.has_kept_folders()) {
        const std::size_t kept = run.rules.kept_folder_among(platform::walk_ancestry(top_folder, platform::Reach::root));
        if (kept != KeptFolders::NONE) {
            log_kept_folder(run.rules, kept);
            return platform::WalkStatus::walked;
        }
    }
    std::uint8_t covered = WALKED_NONE;
    if (!run.walked.empty())
        covered = run.walked.covering(platform::walk_ancestry(top_folder, platform::Reach::walkable));
    TargetWalk visitor(*this, run, target.mode, sink, covered);
    const std::uint32_t top = std::uint32_t(run.folders.size());
    if (single)
        return platform::find_file(target.path, run.folders, visitor).status;
    const platform::WalkResult result = platform::walk_folder(target.path, run.guard, run.folders, visitor);
    if (result.status == platform::WalkStatus::walked && run.folders.size() > top)
        run.walked.add(run.folders[top].id, walked_bit(target.mode));
    switch (result.status) {
    case platform::WalkStatus::refused_root: texts_.log_refused(target.path, Refusal::root); break;
    case platform::WalkStatus::refused_home: texts_.log_refused(target.path, Refusal::home); break;
    case platform::WalkStatus::failed:
        texts_.log(texts_.tr("log_read_error", {{"path", platform::path_to_utf8(target.path)}, {"error", result.error}}));
        break;
    default: break;
    }
    return result.status;
}

}  // namespace sovex::engine_detail

// Walking one target: the mode's name filter over the platform's link-safe walk.
#include "engine/cleaner_engine.hpp"
#include "engine/name_match.hpp"
#include "engine/target_safety.hpp"

namespace sovex {

namespace {

using platform::NativeChar;
using platform::NativeStringView;

constexpr NativeChar THUMBCACHE[] = {'t', 'h', 'u', 'm', 'b', 'c', 'a', 'c', 'h', 'e'};
constexpr NativeChar ICONCACHE[] = {'i', 'c', 'o', 'n', 'c', 'a', 'c', 'h', 'e'};

}  // namespace

void CleanerEngine::iter_target_files(const CleanupTarget& target, const TargetFileVisitor& visit) const
{
    platform::FolderList folders;
    walk_target(target, platform::HomeGuard(platform_.home_dir()), folders, visit);
}

void CleanerEngine::walk_target(const CleanupTarget& target, const platform::HomeGuard& guard,
                                platform::FolderList& folders, const TargetFileVisitor& visit) const
{
    if (const std::string_view refusal = engine_detail::spelling_refusal(target.path); !refusal.empty()) {
        log_refused(target.path, refusal);
        return;
    }
    if (target.mode == MODE_SINGLE) {
        platform::find_file(target.path, folders, visit);
        return;
    }
    NativeStringView prefix;
    if (target.mode == MODE_THUMBCACHE)
        prefix = NativeStringView(THUMBCACHE, std::size(THUMBCACHE));
    else if (target.mode == MODE_ICONCACHE)
        prefix = NativeStringView(ICONCACHE, std::size(ICONCACHE));
    else if (target.mode != MODE_ALL)
        return;

    const auto filter = [&](const platform::FoundFile& file) {
        const NativeStringView name = file.name();
        for (const platform::NativeString& skip : folded_skip_names_) {
            if (engine_detail::equals_folded(name, NativeStringView(skip)))
                return;
        }
        if (engine_detail::starts_with_folded(name, prefix))
            visit(file);
    };
    const platform::WalkResult result = platform::walk_folder(target.path, guard, folders, filter);
    switch (result.status) {
    case platform::WalkStatus::refused_root: log_refused(target.path, engine_detail::REASON_ROOT); break;
    case platform::WalkStatus::refused_home: log_refused(target.path, engine_detail::REASON_HOME); break;
    case platform::WalkStatus::failed:
        log(tr("log_read_error", {{"path", platform::path_to_utf8(target.path)}, {"error", result.error}}));
        break;
    default: break;
    }
}

}  // namespace sovex

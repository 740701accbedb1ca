#include "engine/plan_filter.hpp"

#include "engine/cookie_prune.hpp"

#include <algorithm>

namespace sovex {

namespace {

bool any_chosen(const std::vector<bool>& chosen, std::size_t first, std::size_t end)
{
    return std::any_of(chosen.begin() + std::ptrdiff_t(first), chosen.begin() + std::ptrdiff_t(end),
                       [](bool on) { return on; });
}

}  // namespace

CleanerEngine::PlanFilter::PlanFilter(const CleanerEngine& engine, const CleanPlan& plan, engine_detail::RunWalk& run)
    : files_(*plan.files), run_(run), kept_(engine, files_.folders(), run), takes_(files_.size(), false),
      plan_(plan), modes_(files_.targets().size(), TargetMode::all)
{
    // The plan's targets still in the catalogue, a running browser's left out.
    SectionSet sections;
    for (const ScanFiles::Target& target : files_.targets())
        sections.insert(target.section);
    const std::vector<CleanupTarget> allowed = engine.run_targets(sections, run.rules);
    for (std::size_t at = 0; at < files_.targets().size(); ++at) {
        const ScanFiles::Target& target = files_.targets()[at];
        const auto usable = std::find_if(allowed.begin(), allowed.end(),
                                         [&](const CleanupTarget& other) { return other.path == target.path; });
        if (usable == allowed.end())
            continue;
        modes_[at] = usable->mode;
        // A database listed by site is pruned when a site is chosen; one
        // listed whole before a keep list was made is pruned by the list now,
        // as a walk would, when it is chosen.
        const bool by_site = target.cookie_database;
        if (by_site || engine_detail::prunes_cookies(*usable, run.rules)) {
            if (any_chosen(by_site ? plan.chosen_sites : plan.chosen, by_site ? target.first_site : target.first_file,
                           by_site ? target.end_site : target.end_file))
                cookie_targets_.push_back(std::uint32_t(at));
            continue;
        }
        for (std::size_t index = target.first_file; index < target.end_file; ++index) {
            if (!plan.chosen[index])
                continue;
            const ScanFiles::File file = files_.file(index);
            if (run_.rules.keeps_name(file.name))
                continue;
            if (run_.rules.has_kept_folders() && kept_(file.folder))
                continue;
            takes_[index] = true;
            ++count_;
        }
    }
}

std::optional<std::set<std::string>> CleanerEngine::PlanFilter::chosen_sites(std::uint32_t target) const
{
    const ScanFiles::Target& at = files_.targets()[target];
    if (!at.cookie_database)
        return std::nullopt;
    std::set<std::string> names;
    for (std::size_t site = at.first_site; site < at.end_site; ++site) {
        if (plan_.chosen_sites[site])
            names.insert(files_.cookie_sites()[site].host);
    }
    return names;
}

bool CleanerEngine::KeptBelow::operator()(std::uint32_t folder)
{
    if (kept_[folder] != Kept::unknown)
        return kept_[folder] == Kept::yes;
    const std::uint32_t parent = folders_[folder].parent;
    std::size_t found = run_.rules.kept_folder(folders_[folder].id);
    bool below_kept = false;
    if (found == engine_detail::KeptFolders::NONE) {
        if (parent != platform::FolderList::NO_PARENT)
            below_kept = (*this)(parent);
        else
            found = run_.rules.kept_folder_among(platform::walk_ancestry(folders_.path(folder), platform::Reach::root));
    }
    if (found != engine_detail::KeptFolders::NONE)
        engine_.walker_.log_kept_folder(run_.rules, found);
    kept_[folder] = below_kept || found != engine_detail::KeptFolders::NONE ? Kept::yes : Kept::no;
    return kept_[folder] == Kept::yes;
}

}  // namespace sovex

// Building the tree in one pass over the list, and the filter's tallies.
#include "ui/review/review_nodes.hpp"

#include <functional>
#include <map>
#include <unordered_map>
#include <utility>

namespace sovex::ui {

using namespace review_detail;

// The folder nodes below each node by name, so that a folder of a second
// target with the same label joins the first one's node rather than
// repeating it. Only while building.
struct ReviewModel::ChildIndex {
    struct Key {
        std::uint32_t parent;
        NativeStringView name;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        std::size_t operator()(const Key& key) const
        {
            return std::hash<NativeStringView>()(key.name) * 31 + key.parent;
        }
    };
    std::unordered_map<Key, std::uint32_t, Hash> nodes;
};

void ReviewModel::build()
{
    std::array<std::uint32_t, SECTION_COUNT> section_node;
    section_node.fill(NONE);
    const auto section_of = [&](Section section) {
        std::uint32_t& node = section_node[std::size_t(section)];
        if (node == NONE) {
            node = std::uint32_t(sections_.size());
            sections_.emplace_back(section);
        }
        return node;
    };
    // A label names one row per section, whichever targets carry it.
    std::map<std::pair<std::uint32_t, std::string_view>, std::uint32_t> target_rows;
    ChildIndex children;
    node_of_folder_.assign(files_.folders().size(), NONE);
    node_of_site_.assign(files_.cookie_sites().size(), NONE);
    const auto& targets = files_.targets();
    for (std::uint32_t t = 0; t < targets.size(); ++t) {
        const ScanFiles::Target& target = targets[t];
        if (target.first_file >= target.end_file && target.first_site >= target.end_site)
            continue;
        const std::uint32_t section = section_of(target.section);
        const auto [row, added] =
            target_rows.try_emplace({section, std::string_view(target.label)}, std::uint32_t(targets_.size()));
        if (added) {
            targets_.emplace_back(section, std::uint32_t(folders_.size()));
            folders_.emplace_back(NONE, row->second);
            sections_[section].targets.push_back(row->second);
        }
        const std::uint32_t node = row->second;
        targets_[node].targets.push_back(t);
        FolderNode& top = folders_[targets_[node].top];
        for (std::size_t site = target.first_site; site < target.end_site; ++site) {
            top.sites.push_back(site);
            node_of_site_[site] = targets_[node].top;
        }
        top.tally.sites += target.end_site - target.first_site;
        std::uint32_t last_scan_folder = NONE;
        std::uint32_t folder = NONE;
        for (std::size_t i = target.first_file; i < target.end_file; ++i) {
            const ScanFiles::File file = files_.file(i);
            if (file.folder != last_scan_folder) {
                last_scan_folder = file.folder;
                folder = node_for(file.folder, node, children);
                auto& ranges = folders_[folder].files;
                if (ranges.empty() || ranges.back().end != i)
                    ranges.push_back({i, i});
            }
            FolderNode& at = folders_[folder];
            at.files.back().end = i + 1;
            ++at.own_files;
            ++at.tally.files;
            at.tally.bytes += file.stamp.size;
            at.tally.newest = std::max(at.tally.newest, file.stamp.modified);
        }
    }
    // Everything starts ticked: the review takes out what the user keeps.
    for (FolderNode& folder : folders_) {
        folder.own_shown = folder.own_files;
        folder.tally.chosen_files = folder.tally.files;
        folder.tally.chosen_bytes = folder.tally.bytes;
        folder.tally.chosen_sites = folder.tally.sites;
        folder.tally.show_all();
    }
    // Children come after their parents: one backward pass sums every level.
    for (std::size_t f = folders_.size(); f-- > 0;) {
        if (folders_[f].parent != NONE)
            folders_[folders_[f].parent].tally.add(folders_[f].tally);
    }
    for (const TargetNode& target : targets_)
        sections_[target.section].tally.add(folders_[target.top].tally);
    for (const Section section : ALL_SECTIONS) {
        if (review_.sections.contains(section) && has_extra_step(section))
            sections_[section_of(section)].extra_step = true;
    }
    for (const SectionNode& section : sections_)
        total_->add(section.tally);
    chosen_.assign(files_.size(), true);
    chosen_sites_.assign(files_.cookie_sites().size(), true);
    file_orders_.resize(folders_.size());
}

std::uint32_t ReviewModel::node_for(std::uint32_t scan_folder, std::uint32_t target, ChildIndex& children)
{
    if (node_of_folder_[scan_folder] != NONE)
        return node_of_folder_[scan_folder];
    // The folders from the nearest one with a node (or the top) down to this one.
    const platform::FolderList& list = files_.folders();
    std::vector<std::uint32_t> chain;
    for (std::uint32_t at = scan_folder; at != platform::FolderList::NO_PARENT && node_of_folder_[at] == NONE;
         at = list[at].parent)
        chain.push_back(at);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const std::uint32_t parent_folder = list[*it].parent;
        std::uint32_t node = targets_[target].top;
        if (parent_folder != platform::FolderList::NO_PARENT) {
            const std::uint32_t parent = node_of_folder_[parent_folder];
            const auto [found, added] =
                children.nodes.try_emplace({parent, list.name_view(*it)}, std::uint32_t(folders_.size()));
            node = found->second;
            if (added) {
                folders_.emplace_back(parent, target);
                folders_[parent].children.push_back(node);
            }
        }
        folders_[node].scan_folders.push_back(*it);
        node_of_folder_[*it] = node;
    }
    return node_of_folder_[scan_folder];
}

void ReviewModel::show_all()
{
    std::vector<bool>().swap(matches_);
    for (FolderNode& folder : folders_) {
        folder.own_shown = folder.own_files;
        folder.tally.show_all();
    }
    total_->show_all();
    for (SectionNode& section : sections_)
        section.tally.show_all();
}

bool ReviewModel::shows_site(std::size_t site) const
{
    // Sites are stored in lower case, as the filter is.
    return site_filter_.empty() || files_.cookie_sites()[site].host.find(site_filter_) != std::string::npos;
}

// A file shows when its name matches or a folder above it does, a site when
// its name matches; one pass down the nodes, one over the files, one back up.
void ReviewModel::apply_filter()
{
    matches_.assign(files_.size(), false);
    std::vector<bool> folder_matches(folders_.size(), false);
    for (std::uint32_t f = 0; f < folders_.size(); ++f) {
        FolderNode& folder = folders_[f];
        // A target's top folder holds the full path: only the names below it count.
        if (folder.parent != NONE)
            folder_matches[f] = folder_matches[folder.parent] || contains_folded(folder_view(f), filter_);
        folder.own_shown = folder.tally.shown = folder.tally.shown_bytes = 0;
        folder.tally.shown_sites = std::uint64_t(std::ranges::count_if(folder.sites, [this](std::size_t site) { return shows_site(site); }));
        for (const FolderNode::Range& range : folder.files) {
            for (std::size_t i = range.first; i < range.end; ++i) {
                const ScanFiles::File file = files_.file(i);
                if (!folder_matches[f] && !contains_folded(file.name, filter_))
                    continue;
                matches_[i] = true;
                ++folder.own_shown;
                ++folder.tally.shown;
                folder.tally.shown_bytes += file.stamp.size;
            }
        }
    }
    for (std::size_t f = folders_.size(); f-- > 0;) {
        if (folders_[f].parent != NONE)
            folders_[folders_[f].parent].tally.add_shown(folders_[f].tally);
    }
    total_->shown = total_->shown_bytes = total_->shown_sites = 0;
    for (SectionNode& section : sections_) {
        section.tally.shown = section.tally.shown_bytes = section.tally.shown_sites = 0;
        for (const std::uint32_t t : section.targets)
            section.tally.add_shown(folders_[targets_[t].top].tally);
        total_->add_shown(section.tally);
    }
}

bool ReviewModel::filter_hides_all() const
{
    return !filter_.empty() && total_->shown + total_->shown_sites == 0;
}

}  // namespace sovex::ui

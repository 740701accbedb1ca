// Ticks: a bit per file, tallied up the tree, and the plan they make.
#include "ui/review/review_nodes.hpp"

namespace sovex::ui {

using namespace review_detail;

// A file or site answers from its own bit; the other rows compare two counts in their tally, so no
// walk down the tree is needed. A target's tally is that of its top folder.
Qt::CheckState ReviewModel::check_state(Kind kind, std::size_t id) const
{
    if (kind == Kind::file)
        return chosen_[id] ? Qt::Checked : Qt::Unchecked;
    if (kind == Kind::site)
        return chosen_sites_[id] ? Qt::Checked : Qt::Unchecked;
    const Tally& tally = tally_of(kind, id);
    // An extra step with nothing listed below it has no counts to compare, so its tick is kept in
    // extra_chosen. Once the section holds files or sites, its state comes from the counts
    // instead.
    if (kind == Kind::section && sections_[id].extra_step && tally.files + tally.sites == 0)
        return sections_[id].extra_chosen ? Qt::Checked : Qt::Unchecked;
    // Compared with all files and sites, not with the shown ones: if a filter shows 3 of 10
    // unticked files and the row is ticked, 3 of 10 are chosen and the row reads as partial.
    const std::uint64_t chosen = tally.chosen_files + tally.chosen_sites;
    if (chosen == 0)
        return Qt::Unchecked;
    return chosen == tally.files + tally.sites ? Qt::Checked : Qt::PartiallyChecked;
}

bool ReviewModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only the name column carries a tick, as in flags() and data(); edits to other columns or
    // roles are refused.
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != NAME)
        return false;
    const auto kind = Kind(index.internalId() >> KIND_SHIFT);
    // A partial row ticked becomes all ticked.
    set_checked(kind, index.internalId() & ID_MASK, value.value<Qt::CheckState>() != Qt::Unchecked);
    return true;
}

void ReviewModel::choose_file(std::size_t file, bool on, Change& change)
{
    // An unchanged tick must leave the change alone, or the tallies above drift: ticking a folder
    // of 3 files with 1 already ticked has to report 2.
    if (chosen_[file] == on)
        return;
    chosen_[file] = on;
    // Signed, so that an untick can be recorded as a negative number of bytes.
    const auto size = std::int64_t(files_.file(file).stamp.size);
    change.files += on ? 1 : -1;
    change.bytes += on ? size : -size;
}

// Works as choose_file does, but the change's bytes stay as they are, since a site has no size.
void ReviewModel::choose_site(std::size_t site, bool on, Change& change)
{
    if (chosen_sites_[site] == on)
        return;
    chosen_sites_[site] = on;
    change.sites += on ? 1 : -1;
}

ReviewModel::Change ReviewModel::choose_below(std::uint32_t f, bool on)
{
    // Children come first, and each call has updated its child's tally by the time it returns. If
    // a child flips 2 files and this folder 1 of its own, the child's tally moves by 2, this one
    // by 3, and 3 is returned for add_above.
    Change change;
    for (const std::uint32_t child : folders_[f].children) {
        // A folder the filter hides all of has nothing to tick.
        if (folders_[child].tally.shown == 0)
            continue;
        change.add(choose_below(child, on));
    }
    Change own;
    for (const FolderNode::Range& range : folders_[f].files) {
        for (std::size_t i = range.first; i < range.end; ++i) {
            // Files hidden by the filter keep their ticks, whichever way the folder is set.
            if (shows_file(i))
                choose_file(i, on, own);
        }
    }
    for (const std::size_t site : folders_[f].sites) {
        if (shows_site(site))
            choose_site(site, on, own);
    }
    change.add(own);
    folders_[f].tally.change_chosen(change);
    return change;
}

void ReviewModel::add_above(std::uint32_t f, const Change& change)
{
    // Starts at the parent because the caller has already changed f's own tally. For a target's
    // top node the loop does not run, and only the section and the total change.
    for (std::uint32_t at = folders_[f].parent; at != NONE; at = folders_[at].parent)
        folders_[at].tally.change_chosen(change);
    sections_[targets_[folders_[f].target].section].tally.change_chosen(change);
    total_->change_chosen(change);
}

void ReviewModel::set_checked(Kind kind, std::size_t id, bool on)
{
    // choose_below runs first, as its result is the argument: it settles f and what lies below,
    // then add_above carries the sum up.
    const auto in_folder = [&](std::uint32_t f) { add_above(f, choose_below(f, on)); };
    switch (kind) {
    case Kind::file: {
        const std::uint32_t folder = folder_of_file(id);
        Change change;
        choose_file(id, on, change);
        // add_above skips the folder it is given, so the file's own folder is tallied here.
        folders_[folder].tally.change_chosen(change);
        add_above(folder, change);
        break;
    }
    case Kind::site: {
        const std::uint32_t folder = node_of_site_[id];
        Change change;
        choose_site(id, on, change);
        folders_[folder].tally.change_chosen(change);
        add_above(folder, change);
        break;
    }
    case Kind::folder: in_folder(std::uint32_t(id)); break;
    case Kind::target: in_folder(targets_[id].top); break;
    case Kind::section:
        sections_[id].extra_chosen = on;
        // Goes through all targets of the section, not just the shown ones; those without a
        // passing file or site yield an empty change.
        for (const std::uint32_t t : sections_[id].targets)
            in_folder(targets_[t].top);
        break;
    case Kind::none: return;
    }
    // Signals go out only after the bits and tallies agree, because views read them back through
    // data() at once.
    announce_checks(kind, id);
    Q_EMIT chosen_changed();
}

void ReviewModel::announce_checks(Kind kind, std::size_t id)
{
    const QList<int> roles {Qt::CheckStateRole};
    // The row itself and its ancestors are announced, since a single file can turn each of them
    // partial.
    for (QModelIndex at = index_of(kind, id, NAME); at.isValid(); at = at.parent())
        Q_EMIT dataChanged(at, at, roles);
    announce_below(kind, id);
}

void ReviewModel::announce_below(Kind kind, std::size_t id)
{
    switch (kind) {
    case Kind::section: {
        const QModelIndex parent = index_of(kind, id, NAME);
        const int rows = rowCount(parent);
        // Without rows, the last one would be row -1 and the range invalid.
        if (!parent.isValid() || rows == 0)
            return;
        Q_EMIT dataChanged(index(0, NAME, parent), index(rows - 1, NAME, parent), {Qt::CheckStateRole});
        for (const std::uint32_t t : sections_[id].shown)
            announce_folder(targets_[t].top);
        break;
    }
    case Kind::target: announce_folder(targets_[id].top); break;
    case Kind::folder: announce_folder(std::uint32_t(id)); break;
    case Kind::none:
    case Kind::file:
    case Kind::site: break;
    }
}

void ReviewModel::announce_folder(std::uint32_t f)
{
    const FolderNode& folder = folders_[f];
    const QModelIndex parent = folder_index(f);
    // A node whose row is -1 gives an invalid index here, and the whole branch is skipped.
    if (!parent.isValid())
        return;
    // Files whose order was never asked for have no row on screen.
    const int rows = int(folder.shown.size() + (order_built_[f] ? folder.own_shown : 0));
    // Asking index() for a file row makes row_below sort the folder's files, so counting only
    // built orders also keeps a tick from sorting large folders.
    if (rows > 0)
        Q_EMIT dataChanged(index(0, NAME, parent), index(rows - 1, NAME, parent), {Qt::CheckStateRole});
    if (!folder.shown_sites.empty()) {
        // Sites follow all shown files, whether those are sorted or not: with 2 folders, 5 files
        // and 4 sites they take rows 7 to 10.
        const int first = int(folder.shown.size() + folder.own_shown);
        Q_EMIT dataChanged(index(first, NAME, parent), index(first + int(folder.shown_sites.size()) - 1, NAME, parent),
                           {Qt::CheckStateRole});
    }
    for (const std::uint32_t child : folder.shown)
        announce_folder(child);
}

ReviewModel::Chosen ReviewModel::chosen() const
{
    // add_above keeps the total current, so nothing is counted here.
    return {total_->chosen_files, total_->chosen_bytes, total_->chosen_sites};
}

std::uint64_t ReviewModel::total_sites() const
{
    return total_->sites;
}

CleanPlan ReviewModel::plan() const
{
    // The bits are taken as they stand, so ticked files that the filter hides are part of the
    // plan.
    CleanPlan plan {review_.files, chosen_, {}, chosen_sites_};
    for (const SectionNode& section : sections_) {
        // A section counts if its extra step is ticked or if at least one file or site in it is.
        if ((section.extra_step && section.extra_chosen) || section.tally.chosen_files + section.tally.chosen_sites > 0)
            plan.sections.insert(section.section);
    }
    return plan;
}

}  // namespace sovex::ui

// Ticks: a bit per file, tallied up the tree, and the plan they make.
#include "ui/review/review_nodes.hpp"

namespace sovex::ui {

using namespace review_detail;

Qt::CheckState ReviewModel::check_state(Kind kind, std::size_t id) const
{
    if (kind == Kind::file)
        return chosen_[id] ? Qt::Checked : Qt::Unchecked;
    if (kind == Kind::section && sections_[id].extra_step && sections_[id].tally.files == 0)
        return sections_[id].extra_chosen ? Qt::Checked : Qt::Unchecked;
    const Tally& tally = tally_of(kind, id);
    if (tally.chosen_files == 0)
        return Qt::Unchecked;
    return tally.chosen_files == tally.files ? Qt::Checked : Qt::PartiallyChecked;
}

bool ReviewModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != NAME)
        return false;
    const auto kind = Kind(index.internalId() >> KIND_SHIFT);
    // A partial row ticked becomes all ticked.
    set_checked(kind, index.internalId() & ID_MASK, value.value<Qt::CheckState>() != Qt::Unchecked);
    return true;
}

void ReviewModel::choose_file(std::size_t file, bool on, Change& change)
{
    if (chosen_[file] == on)
        return;
    chosen_[file] = on;
    const auto size = std::int64_t(files_.file(file).stamp.size);
    change.files += on ? 1 : -1;
    change.bytes += on ? size : -size;
}

ReviewModel::Change ReviewModel::choose_below(std::uint32_t f, bool on)
{
    Change change;
    for (const std::uint32_t child : folders_[f].children) {
        // A folder the filter hides all of has nothing to tick.
        if (folders_[child].tally.shown == 0)
            continue;
        const Change below = choose_below(child, on);
        change.files += below.files;
        change.bytes += below.bytes;
    }
    Change own;
    for (const FolderNode::Range& range : folders_[f].files) {
        for (std::size_t i = range.first; i < range.end; ++i) {
            if (shows_file(i))
                choose_file(i, on, own);
        }
    }
    change.files += own.files;
    change.bytes += own.bytes;
    folders_[f].tally.change_chosen(change.files, change.bytes);
    return change;
}

void ReviewModel::add_above(std::uint32_t f, const Change& change)
{
    for (std::uint32_t at = folders_[f].parent; at != NONE; at = folders_[at].parent)
        folders_[at].tally.change_chosen(change.files, change.bytes);
    sections_[targets_[folders_[f].target].section].tally.change_chosen(change.files, change.bytes);
    total_->change_chosen(change.files, change.bytes);
}

void ReviewModel::set_checked(Kind kind, std::size_t id, bool on)
{
    const auto in_folder = [&](std::uint32_t f) { add_above(f, choose_below(f, on)); };
    switch (kind) {
    case Kind::file: {
        const std::uint32_t folder = folder_of_file(id);
        Change change;
        choose_file(id, on, change);
        folders_[folder].tally.change_chosen(change.files, change.bytes);
        add_above(folder, change);
        break;
    }
    case Kind::folder: in_folder(std::uint32_t(id)); break;
    case Kind::target: in_folder(targets_[id].top); break;
    case Kind::section:
        sections_[id].extra_chosen = on;
        for (const std::uint32_t t : sections_[id].targets)
            in_folder(targets_[t].top);
        break;
    case Kind::none: return;
    }
    announce_checks(kind, id);
    Q_EMIT chosen_changed();
}

void ReviewModel::announce_checks(Kind kind, std::size_t id)
{
    const QList<int> roles {Qt::CheckStateRole};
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
    case Kind::file: break;
    }
}

void ReviewModel::announce_folder(std::uint32_t f)
{
    const FolderNode& folder = folders_[f];
    const QModelIndex parent = folder_index(f);
    if (!parent.isValid())
        return;
    // Files whose order was never asked for have no row on screen.
    const int rows = int(folder.shown.size() + (order_built_[f] ? folder.own_shown : 0));
    if (rows > 0)
        Q_EMIT dataChanged(index(0, NAME, parent), index(rows - 1, NAME, parent), {Qt::CheckStateRole});
    for (const std::uint32_t child : folder.shown)
        announce_folder(child);
}

ReviewModel::Chosen ReviewModel::chosen() const
{
    return {total_->chosen_files, total_->chosen_bytes};
}

CleanPlan ReviewModel::plan() const
{
    CleanPlan plan {review_.files, chosen_, {}};
    for (const SectionNode& section : sections_) {
        if ((section.extra_step && section.extra_chosen) || section.tally.chosen_files > 0)
            plan.sections.insert(section.section);
    }
    return plan;
}

}  // namespace sovex::ui

// Ticks: a bit per file, tallied up the tree, and the plan they make.
#include "ui/review_nodes.hpp"

namespace sovex::ui {

using namespace review_detail;

// Answers from the running tallies without visiting any file: 0 of 10 ticked is unchecked, 3 of 10
// partial, 10 of 10 checked.
Qt::CheckState ReviewModel::check_state(Kind kind, std::size_t id) const
{
    if (kind == Kind::file)
        return chosen_[id] ? Qt::Checked : Qt::Unchecked;
    // With no files to count, such a section would look unticked for ever, so its own flag
    // decides.
    if (kind == Kind::section && sections_[id].extra_step && sections_[id].tally.files == 0)
        return sections_[id].extra_chosen ? Qt::Checked : Qt::Unchecked;
    const Tally& tally = tally_of(kind, id);
    // Tested before the comparison below, where 0 of 0 files would pass as fully ticked.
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

// Adds the signed difference to the caller's sums, and nothing for a file already in that state.
// Ticking 10 files of which 4 were ticked gives +6. The caller must pass the sums on to
// add_to_tallies, or the tallies drift from the bits.
void ReviewModel::choose_file(std::size_t file, bool on, std::int64_t& files, std::int64_t& bytes)
{
    if (chosen_[file] == on)
        return;
    chosen_[file] = on;
    const auto size = std::int64_t(files_.file(file).stamp.size);
    files += on ? 1 : -1;
    bytes += on ? size : -size;
}

// The same difference goes to the folder, its target, its section and the total, which keeps all
// four levels in step.
void ReviewModel::add_to_tallies(std::uint32_t f, std::int64_t files, std::int64_t bytes)
{
    FolderNode& folder = folders_[f];
    TargetNode& target = targets_[folder.target];
    folder.tally.change_chosen(files, bytes);
    target.tally.change_chosen(files, bytes);
    sections_[target.section].tally.change_chosen(files, bytes);
    total_->change_chosen(files, bytes);
}

void ReviewModel::choose_in_folder(std::uint32_t f, bool on)
{
    std::int64_t files = 0;
    std::int64_t bytes = 0;
    for (std::size_t i = folders_[f].first_file; i < folders_[f].end_file; ++i) {
        // Files hidden by the filter keep their tick, so a folder can end up partly ticked after a
        // click on it.
        if (shows_file(i))
            choose_file(i, on, files, bytes);
    }
    add_to_tallies(f, files, bytes);
}

void ReviewModel::set_checked(Kind kind, std::size_t id, bool on)
{
    const auto in_target = [&](const TargetNode& target) {
        for (std::uint32_t f = target.first_folder; f < target.end_folder; ++f)
            choose_in_folder(f, on);
    };
    switch (kind) {
    case Kind::file: {
        const std::uint32_t folder = folder_of_file(id);
        std::int64_t files = 0;
        std::int64_t bytes = 0;
        choose_file(id, on, files, bytes);
        add_to_tallies(folder, files, bytes);
        break;
    }
    case Kind::folder: choose_in_folder(std::uint32_t(id), on); break;
    case Kind::target: in_target(targets_[id]); break;
    case Kind::section:
        sections_[id].extra_chosen = on;
        for (const std::uint32_t t : sections_[id].targets)
            in_target(targets_[t]);
        break;
    case Kind::none: return;
    }
    // Comes after the tallies are updated, because views react to the signal by reading
    // check_state.
    announce_checks(kind, id);
    Q_EMIT chosen_changed();
}

// One tick can change every row above it, so the signal goes out for the row and each ancestor up
// to the section, then for what lies below.
void ReviewModel::announce_checks(Kind kind, std::size_t id)
{
    const QList<int> roles {Qt::CheckStateRole};
    for (QModelIndex at = index_of(kind, id, NAME); at.isValid(); at = at.parent())
        Q_EMIT dataChanged(at, at, roles);
    announce_below(kind, id);
}

void ReviewModel::announce_below(Kind kind, std::size_t id)
{
    const QModelIndex parent = index_of(kind, id, NAME);
    const int rows = rowCount(parent);
    // The validity test matters for a hidden row: its invalid index makes rowCount return the
    // number of top-level rows.
    if (!parent.isValid() || rows == 0 || kind == Kind::file)
        return;
    // A folder whose files were never asked for has no row on screen.
    if (kind == Kind::folder && !order_built_[id])
        return;
    // One signal covers all the children from first to last. For a folder, index would sort its
    // files on first use, which the test above avoids.
    Q_EMIT dataChanged(index(0, NAME, parent), index(rows - 1, NAME, parent), {Qt::CheckStateRole});
    if (kind == Kind::section) {
        for (const std::uint32_t t : sections_[id].shown)
            announce_below(Kind::target, t);
    } else if (kind == Kind::target) {
        for (const std::uint32_t f : targets_[id].shown)
            announce_below(Kind::folder, f);
    }
}

ReviewModel::Chosen ReviewModel::chosen() const
{
    return {total_->chosen_files, total_->chosen_bytes};
}

CleanPlan ReviewModel::plan() const
{
    CleanPlan plan {review_.files, chosen_, {}};
    for (const SectionNode& section : sections_) {
        // Ticking sets extra_chosen on any section, so the flag counts only where there is an
        // extra step. One ticked file is enough to bring its section into the plan.
        if ((section.extra_step && section.extra_chosen) || section.tally.chosen_files > 0)
            plan.sections.insert(section.section);
    }
    return plan;
}

}  // namespace sovex::ui

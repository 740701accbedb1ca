// Which rows show and in which order: sorting, filtering, and the view's
// persistent indexes kept on their rows through both.
#include "ui/review/review_nodes.hpp"

#include "platform/ascii_case.hpp"

#include <algorithm>
#include <iterator>

namespace sovex::ui {

using namespace review_detail;

// A folder counts as visible when it has a matching file or a matching site, so one with 0 files
// and 1 site left by the filter still gets its row.
bool ReviewModel::visible(const Tally& tally) const
{
    return tally.shown + tally.shown_sites > 0;
}

// Derives every shown list and row number from the tallies and the sort key as they stand, so both
// must be up to date before the call. It gives no notice to views: once the model is in use it
// runs through rearrange, which moves the persistent indexes along with the rows.
void ReviewModel::arrange()
{
    // Swapping with an empty vector gives the memory back, where clear would keep the capacity of
    // every folder that was ever opened. The orders are stale now, and file_order makes them again
    // one folder at a time.
    for (auto& order : file_orders_)
        std::vector<std::size_t>().swap(order);
    // All flags go back to false together with the orders above; a flag left true would make
    // file_order return the emptied list.
    order_built_.assign(folders_.size(), false);
    const bool descending = sort_order_ == Qt::DescendingOrder;
    const auto sort_rows = [&](std::vector<std::uint32_t>& rows, Kind kind) {
        std::sort(rows.begin(), rows.end(), [&](std::uint32_t a, std::uint32_t b) {
            const Tally& x = tally_of(kind, a);
            const Tally& y = tally_of(kind, b);
            int c = 0;
            switch (sort_key_) {
            case ReviewSort::name: c = name_of(kind, a).compare(name_of(kind, b), Qt::CaseInsensitive); break;
            case ReviewSort::size: c = compare(x.shown_bytes, y.shown_bytes); break;
            case ReviewSort::files: c = compare(x.shown, y.shown); break;
            case ReviewSort::age: c = compare(x.newest, y.newest); break;
            }
            // Negating the result, rather than reversing the finished list, leaves the tie-break
            // below untouched by the direction.
            if (descending)
                c = -c;
            // std::sort is not stable, so equal keys fall back to the id and the order is the same
            // each time. Rows 3 and 7 of 500 bytes each come out as 3, 7 both ascending and
            // descending.
            return c != 0 ? c < 0 : a < b;
        });
    };
    const auto& sites = files_.cookie_sites();
    for (FolderNode& folder : folders_) {
        // -1 stands for "not shown", and index_of turns it into an invalid index. A folder that is
        // skipped below keeps this value and its two emptied lists.
        folder.row = -1;
        folder.shown.clear();
        folder.shown_sites.clear();
        if (!visible(folder.tally))
            continue;
        // Sites have a name and cookies only: every other order goes by cookies.
        std::ranges::copy_if(folder.sites, std::back_inserter(folder.shown_sites),
                             [this](std::size_t site) { return shows_site(site); });
        std::sort(folder.shown_sites.begin(), folder.shown_sites.end(), [&](std::size_t a, std::size_t b) {
            int c = sort_key_ == ReviewSort::name ? sites[a].host.compare(sites[b].host)
                                                  : compare(sites[a].cookies, sites[b].cookies);
            if (descending)
                c = -c;
            return c != 0 ? c < 0 : a < b;
        });
        for (const std::uint32_t child : folder.children) {
            if (visible(folders_[child].tally))
                folder.shown.push_back(child);
        }
        sort_rows(folder.shown, Kind::folder);
    }
    // Rows are set once every list is sorted: a parent comes before its children.
    for (FolderNode& folder : folders_) {
        // This needs a pass of its own because the one above resets each folder's row as it gets
        // there: a child numbered by its parent in that pass would be set back to -1 when its own
        // turn came.
        for (std::size_t row = 0; row < folder.shown.size(); ++row)
            folders_[folder.shown[row]].row = int(row);
    }
    for (TargetNode& target : targets_)
        target.row = -1;
    shown_sections_.clear();
    for (std::uint32_t s = 0; s < sections_.size(); ++s) {
        SectionNode& section = sections_[s];
        section.row = -1;
        section.shown.clear();
        // A target has no filter test of its own: it is shown exactly when its top folder's tally
        // has something to show.
        for (const std::uint32_t t : section.targets) {
            if (visible(folders_[targets_[t].top].tally))
                section.shown.push_back(t);
        }
        sort_rows(section.shown, Kind::target);
        for (std::size_t row = 0; row < section.shown.size(); ++row)
            targets_[section.shown[row]].row = int(row);
        // A section with an extra step keeps its row even when the filter hides all its targets,
        // since the step can be ticked without any file.
        if (section.extra_step || !section.shown.empty())
            shown_sections_.push_back(s);
    }
    sort_rows(shown_sections_, Kind::section);
    for (std::size_t row = 0; row < shown_sections_.size(); ++row)
        sections_[shown_sections_[row]].row = int(row);
}

// Makes a folder's list of file ids on the first request after arrange and returns the kept list
// from then on. Large folders that nobody opens are therefore never sorted. The reference holds
// the current order only until the next arrange empties it.
const std::vector<std::size_t>& ReviewModel::file_order(std::uint32_t f) const
{
    std::vector<std::size_t>& order = file_orders_[f];
    if (order_built_[f])
        return order;
    order_built_[f] = true;
    const FolderNode& folder = folders_[f];
    order.reserve(folder.own_shown);
    for (const FolderNode::Range& range : folder.files) {
        // A folder's own files may lie in several runs of the scan's list, each from first up to
        // but not including end.
        for (std::size_t i = range.first; i < range.end; ++i) {
            if (shows_file(i))
                order.push_back(i);
        }
    }
    const bool descending = sort_order_ == Qt::DescendingOrder;
    // The keys are read once per file, not once per comparison; they sit in
    // the order's own positions, and a second array of positions is sorted.
    std::vector<std::uint32_t> positions(order.size());
    for (std::uint32_t at = 0; at < positions.size(); ++at)
        positions[at] = at;
    // Both keys and positions refer to places in the order, and ties go to the earlier place.
    // Files 10, 11, 12 with sizes 5, 9, 5 give positions 0, 2, 1 ascending, so 10, 12, 11;
    // descending they give 1, 0, 2, so 11, 10, 12.
    const auto sort_by = [&](const auto& keys, const auto& compare_keys) {
        std::sort(positions.begin(), positions.end(), [&](std::uint32_t a, std::uint32_t b) {
            int c = compare_keys(keys[a], keys[b]);
            if (descending)
                c = -c;
            return c != 0 ? c < 0 : a < b;
        });
    };
    if (sort_key_ == ReviewSort::name) {
        std::vector<NativeStringView> names(order.size());
        for (std::size_t at = 0; at < order.size(); ++at)
            names[at] = files_.file(order[at]).name;
        sort_by(names, compare_folded);
    } else if (sort_key_ == ReviewSort::age) {
        std::vector<std::int64_t> times(order.size());
        for (std::size_t at = 0; at < order.size(); ++at)
            times[at] = files_.file(order[at]).stamp.modified;
        sort_by(times, compare<std::int64_t>);
    } else {
        // A file counts one file: by count, files go by size.
        std::vector<std::uint64_t> sizes(order.size());
        for (std::size_t at = 0; at < order.size(); ++at)
            sizes[at] = files_.file(order[at]).stamp.size;
        sort_by(sizes, compare<std::uint64_t>);
    }
    // The sorted ids go into a second vector because writing them into the order itself would
    // overwrite ids still to be read.
    std::vector<std::size_t> sorted(order.size());
    for (std::size_t at = 0; at < positions.size(); ++at)
        sorted[at] = order[positions[at]];
    order = std::move(sorted);
    return order;
}

// A column outside the table, such as -1, falls back to sorting by size. Keys are compared instead
// of columns, so a call that leaves both key and direction alone causes no layout change.
void ReviewModel::sort(int column, Qt::SortOrder order)
{
    const ReviewSort key
        = column >= 0 && column < COLUMN_COUNT ? REVIEW_COLUMNS[std::size_t(column)].sort : ReviewSort::size;
    if (key == sort_key_ && order == sort_order_)
        return;
    rearrange(
        [&] {
            sort_key_ = key;
            sort_order_ = order;
        },
        VerticalSortHint);
}

void ReviewModel::set_filter(const QString& text)
{
    NativeString needle;
    to_native(text.trimmed(), needle);
    for (NativeChar& c : needle)
        c = lower_ascii(c);
    // The comparison comes after trimming and folding, so going from "Log" to "log " leaves the
    // tree alone.
    if (needle == filter_)
        return;
    // Sites are UTF-8 whatever the platform's names are.
    std::string site_needle = text.trimmed().toStdString();
    for (char& c : site_needle)
        c = platform::ascii_lower(c);
    rearrange(
        [&] {
            filter_ = std::move(needle);
            site_filter_ = std::move(site_needle);
            // Either branch has to bring the tallies in line with the new filter here, as arrange
            // reads them right after this callback.
            if (filter_.empty())
                show_all();
            else
                apply_filter();
        },
        NoLayoutChangeHint);
}

// Finds the row an id has now, or an invalid index when it is hidden. For a file this searches its
// folder's order from the start, and sorts that folder first if it has not been asked for yet.
QModelIndex ReviewModel::index_of(Kind kind, std::size_t id, int column) const
{
    const auto at = [&](int row) { return row < 0 ? QModelIndex() : createIndex(row, column, pack(int(kind), id)); };
    switch (kind) {
    case Kind::section: return at(sections_[id].row);
    case Kind::target: return at(targets_[id].row);
    case Kind::folder: return at(folders_[id].row);
    case Kind::site: return site_index(id, column);
    case Kind::file: {
        const std::uint32_t folder = folder_of_file(id);
        const FolderNode& node = folders_[folder];
        // A folder without a parent is shown through its target, so the target's row answers for
        // it.
        const bool folder_shown = node.parent == NONE ? targets_[node.target].row >= 0 : node.row >= 0;
        if (!folder_shown || !shows_file(id))
            return {};
        const std::vector<std::size_t>& order = file_order(folder);
        const auto found = std::find(order.begin(), order.end(), id);
        // Files come after the child folders: with 3 folders shown, the file at position 2 is in
        // row 5.
        return found == order.end() ? QModelIndex() : at(int(node.shown.size() + std::size_t(found - order.begin())));
    }
    case Kind::none: break;
    }
    return {};
}

// Sites are the last rows under a target, after the top folder's child folders and its own files.
// With 2 folders and 5 files shown, the second site is in row 2 + 5 + 1 = 8. The files are counted
// by own_shown, which spares building their order.
QModelIndex ReviewModel::site_index(std::size_t site, int column) const
{
    const FolderNode& top = folders_[node_of_site_[site]];
    if (targets_[top.target].row < 0)
        return {};
    const auto found = std::find(top.shown_sites.begin(), top.shown_sites.end(), site);
    if (found == top.shown_sites.end())
        return {};
    const std::size_t row = top.shown.size() + top.own_shown + std::size_t(found - top.shown_sites.begin());
    return createIndex(int(row), column, pack(int(Kind::site), site));
}

// Runs a change of sort or filter inside Qt's layout-change protocol: announce, note the
// persistent indexes, change, find the rows again, announce the end. Ids survive the change while
// rows do not, so each index is looked up again by its kind and id.
void ReviewModel::rearrange(const std::function<void()>& change, LayoutChangeHint hint)
{
    Q_EMIT layoutAboutToBeChanged({}, hint);
    const QModelIndexList before = persistentIndexList();
    std::vector<std::pair<quintptr, int>> rows;
    rows.reserve(std::size_t(before.size()));
    for (const QModelIndex& index : before)
        rows.emplace_back(index.internalId(), index.column());
    // The change waits until here because listeners to the first signal may still read the model,
    // and must find the old rows.
    change();
    arrange();
    QModelIndexList after;
    after.reserve(before.size());
    for (const auto& [id, column] : rows)
        after << index_of(Kind(id >> KIND_SHIFT), id & ID_MASK, column);
    // The two lists pair up by position, so a hidden row still takes its place as an invalid
    // index. Whoever held that row loses it for good: clearing the filter does not bring the index
    // back.
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, hint);
}

}  // namespace sovex::ui

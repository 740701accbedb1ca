// The tree itself: building the nodes from the list, and what each row shows.
#include "ui/review/review_nodes.hpp"

#include "support/format_bytes.hpp"
#include "ui/widgets/qt_text.hpp"

#include <QStringList>

namespace sovex::ui {

using namespace review_detail;

ReviewTexts review_texts(const Translate& t)
{
    ReviewTexts texts;
    // Each text is stored at its enum value, so data() can look it up by section or column
    // whatever the order of these loops.
    for (const Section section : ALL_SECTIONS)
        texts.sections[std::size_t(section)] = qs(section_title(section, t));
    for (const ReviewColumnRow& column : REVIEW_COLUMNS)
        texts.headers[std::size_t(column.column)] = qs(t(column.header_key, {}));
    // The count is filled with the marker %1 rather than a number, which lets data() insert each
    // row's figure later with QString::arg without translating again.
    texts.cookie_count = qs(t("review_cookie_count", {{"count", "%1"}}));
    texts.site_count = qs(t("review_site_count", {{"count", "%1"}}));
    return texts;
}

// files_ refers into review_, not into the parameter, which has been moved from by then; this
// relies on review_ being declared before files_. total_ also exists before build() runs.
ReviewModel::ReviewModel(ScanReview review, ReviewTexts texts, QObject* parent)
    : QAbstractItemModel(parent), review_(std::move(review)), files_(*review_.files), texts_(std::move(texts)),
      total_(std::make_unique<Tally>())
{
    build();
    arrange();
}

// Defined here, where Tally and the node types are complete; the header only declares them, and
// unique_ptr and the vectors need the full types to destroy them.
ReviewModel::~ReviewModel() = default;

std::uint32_t ReviewModel::folder_of_file(std::size_t file) const
{
    return node_of_folder_[files_.file(file).folder];
}

// Meant for rows that have a tally. A file or site falls through to the grand total, so callers
// have to sort those kinds out first.
const ReviewModel::Tally& ReviewModel::tally_of(Kind kind, std::size_t id) const
{
    switch (kind) {
    case Kind::section: return sections_[id].tally;
    case Kind::target: return folders_[targets_[id].top].tally;
    case Kind::folder: return folders_[id].tally;
    case Kind::none:
    case Kind::file:
    case Kind::site: break;
    }
    return *total_;
}

// The base for a row's share. A folder row is always a child of another node, because a target's
// top node shows as Kind::target; its parent is therefore not NONE. Sections are measured against
// the total.
const ReviewModel::Tally& ReviewModel::parent_tally(Kind kind, std::size_t id) const
{
    switch (kind) {
    case Kind::target: return sections_[targets_[id].section].tally;
    case Kind::folder: return folders_[folders_[id].parent].tally;
    case Kind::file: return folders_[folder_of_file(id)].tally;
    case Kind::site: return folders_[node_of_site_[id]].tally;
    case Kind::none:
    case Kind::section: break;
    }
    return *total_;
}

QString ReviewModel::name_of(Kind kind, std::size_t id) const
{
    switch (kind) {
    case Kind::section: return texts_.sections[std::size_t(sections_[id].section)];
    // Targets merged into one row share their label, so the first one's serves for all.
    case Kind::target: return qs(files_.targets()[targets_[id].targets.front()].label);
    case Kind::folder: return folder_name(std::uint32_t(id));
    case Kind::file: return qs_native(files_.file(id).name);
    case Kind::site: return qs(files_.cookie_sites()[id].host);
    case Kind::none: break;
    }
    return {};
}

platform::NativeStringView ReviewModel::folder_view(std::uint32_t f) const
{
    // The scan folders behind a node were merged by name, so the first one can name it.
    return files_.folders().name_view(folders_[f].scan_folders.front());
}

QString ReviewModel::folder_name(std::uint32_t f) const
{
    // Sized on first use and filled one name at a time; a null string marks a name that has not
    // been converted yet.
    if (folder_names_.empty())
        folder_names_.resize(folders_.size());
    QString& name = folder_names_[f];
    if (name.isNull())
        name = qs_native(folder_view(f));
    return name;
}

// The rows below a folder form three bands: shown folders, shown files, shown sites. With 2
// folders, 5 files and 3 sites, row 1 is a folder, row 4 is file 2 of the order, row 8 is site 1,
// and row 10 gives an invalid index. rowCount() and announce_folder() count on the same layout;
// row must not be negative.
QModelIndex ReviewModel::row_below(std::uint32_t f, int row, int column) const
{
    const FolderNode& folder = folders_[f];
    if (std::size_t(row) < folder.shown.size())
        return createIndex(row, column, pack(int(Kind::folder), folder.shown[std::size_t(row)]));
    const std::size_t at = std::size_t(row) - folder.shown.size();
    // Sites are settled before file_order() is called, so only a request for a file row makes the
    // folder's files get sorted.
    if (at >= folder.own_shown) {
        const std::size_t site = at - folder.own_shown;
        return site < folder.shown_sites.size()
                 ? createIndex(row, column, pack(int(Kind::site), folder.shown_sites[site]))
                 : QModelIndex();
    }
    const std::vector<std::size_t>& order = file_order(f);
    return at < order.size() ? createIndex(row, column, pack(int(Kind::file), order[at])) : QModelIndex();
}

QModelIndex ReviewModel::folder_index(std::uint32_t f) const
{
    const FolderNode& folder = folders_[f];
    // A target's top node has no row of its own: the target's row stands for it, so the index
    // carries the target's kind, id and row.
    if (folder.parent == NONE)
        return createIndex(targets_[folder.target].row, 0, pack(int(Kind::target), folder.target));
    return createIndex(folder.row, 0, pack(int(Kind::folder), f));
}

QModelIndex ReviewModel::index(int row, int column, const QModelIndex& parent) const
{
    // Only column 0 has children. The upper bound of row depends on the parent, so it is checked
    // later, by the lambda or by row_below.
    if (row < 0 || column < 0 || column >= COLUMN_COUNT || parent.column() > 0)
        return {};
    const auto kind = Kind(parent.internalId() >> KIND_SHIFT);
    const std::size_t id = parent.internalId() & ID_MASK;
    const auto in = [&](const std::vector<std::uint32_t>& rows, Kind child) {
        return std::size_t(row) < rows.size() ? createIndex(row, column, pack(int(child), rows[row])) : QModelIndex();
    };
    // An invalid parent means the root, and the kind and id decoded above are not used for it.
    if (!parent.isValid())
        return in(shown_sections_, Kind::section);
    switch (kind) {
    case Kind::section: return in(sections_[id].shown, Kind::target);
    case Kind::target: return row_below(targets_[id].top, row, column);
    case Kind::folder: return row_below(std::uint32_t(id), row, column);
    case Kind::none:
    case Kind::file:
    case Kind::site: break;
    }
    return {};
}

// Rows are stored in the nodes, so no search among siblings is needed. The index returned is in
// column 0, the only one index() accepts as a parent.
QModelIndex ReviewModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    const auto kind = Kind(child.internalId() >> KIND_SHIFT);
    const std::size_t id = child.internalId() & ID_MASK;
    switch (kind) {
    case Kind::target: {
        const std::uint32_t section = targets_[id].section;
        return createIndex(sections_[section].row, 0, pack(int(Kind::section), section));
    }
    // For a folder directly below a target's top node this gives the target's row, as folder_index
    // makes that switch.
    case Kind::folder: return folder_index(folders_[id].parent);
    case Kind::file: return folder_index(folder_of_file(id));
    case Kind::site: return folder_index(node_of_site_[id]);
    case Kind::none:
    case Kind::section: break;
    }
    return {};
}

int ReviewModel::rowCount(const QModelIndex& parent) const
{
    // The sum of the bands in row_below; own_shown is a ready count, so the files need no order
    // yet.
    const auto rows_below = [](const FolderNode& folder) {
        return int(folder.shown.size() + folder.own_shown + folder.shown_sites.size());
    };
    if (!parent.isValid())
        return int(shown_sections_.size());
    if (parent.column() > 0)
        return 0;
    const std::size_t id = parent.internalId() & ID_MASK;
    switch (Kind(parent.internalId() >> KIND_SHIFT)) {
    case Kind::section: return int(sections_[id].shown.size());
    // Counted without building the folder's order.
    case Kind::target: return rows_below(folders_[targets_[id].top]);
    case Kind::folder: return rows_below(folders_[id]);
    case Kind::none:
    case Kind::file:
    case Kind::site: break;
    }
    return 0;
}

int ReviewModel::columnCount(const QModelIndex&) const
{
    return COLUMN_COUNT;
}

QVariant ReviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const auto kind = Kind(index.internalId() >> KIND_SHIFT);
    const std::size_t id = index.internalId() & ID_MASK;
    const bool file = kind == Kind::file;
    const bool site = kind == Kind::site;
    // A row without files (an extra step, a pruned cookie database and its sites) has no size.
    const bool no_files = site || (!file && tally_of(kind, id).files == 0);
    // For a site this looks at the grand total and may be true, which is why the FILES case tests
    // for a site first.
    const bool sites_only = no_files && tally_of(kind, id).sites > 0;
    // A row counts what the filter lets it show.
    const auto bytes = [&] { return file ? files_.file(id).stamp.size : tally_of(kind, id).shown_bytes; };
    // Both sides count only shown bytes, so shares follow the filter. 512 bytes below a parent
    // showing 2048 give 0.25, displayed as 25.0%. A parent that shows no bytes gives 0 instead of
    // a division by zero.
    const auto share = [&] {
        const std::uint64_t whole = parent_tally(kind, id).shown_bytes;
        return whole == 0 ? 0.0 : double(bytes()) / double(whole);
    };
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case NAME: return name_of(kind, id);
        case SIZE: return no_files ? QString() : qs(format_bytes(bytes()));
        case FILES:
            if (site)
                return texts_.cookie_count.arg(files_.cookie_sites()[id].cookies);
            if (sites_only)
                return texts_.site_count.arg(tally_of(kind, id).shown_sites);
            // A count is given only for rows that gather files; a single file and a row without
            // files leave the cell blank.
            return file || no_files ? QString() : QString::number(tally_of(kind, id).shown);
        case SHARE: return no_files ? QString() : QString::number(share() * 100.0, 'f', 1) + QStringLiteral("%");
        case MODIFIED:
            if (site)
                return QString();
            // date_text turns the smallest 64-bit value, where newest starts, into an empty text,
            // so a tally that has met no file shows no date.
            return date_text(file ? files_.file(id).stamp.modified : tally_of(kind, id).newest);
        }
        break;
    case Qt::CheckStateRole:
        if (index.column() == NAME)
            return check_state(kind, id);
        break;
    case SHARE_ROLE:
        // The unrounded number behind the percentage, from 0 to 1.
        if (index.column() == SHARE && !no_files)
            return share();
        break;
    case Qt::TextAlignmentRole:
        // An empty alignment tests as false and falls through to the empty QVariant, which leaves
        // the choice to the view.
        if (const Qt::Alignment alignment = REVIEW_COLUMNS[std::size_t(index.column())].alignment)
            return alignment.toInt();
        break;
    case Qt::ToolTipRole:
        if (index.column() != NAME)
            break;
        if (file)
            return qs_native(files_.path(id).native());
        if (kind == Kind::target || kind == Kind::folder) {
            // Every place the row stands for, one a line.
            const std::uint32_t f = kind == Kind::target ? targets_[id].top : std::uint32_t(id);
            QStringList paths;
            for (const std::uint32_t scan_folder : folders_[f].scan_folders)
                paths << qs_native(files_.folders().path(scan_folder).native());
            return paths.join(QLatin1Char('\n'));
        }
        if (site) {
            // The databases the site's cookies are taken from.
            QStringList paths;
            // From the site to its top node, on to the target row, and from there to each scan
            // target merged into that row.
            for (const std::uint32_t t : targets_[folders_[node_of_site_[id]].target].targets)
                paths << qs_native(files_.targets()[t].path.native());
            return paths.join(QLatin1Char('\n'));
        }
        break;
    }
    return {};
}

Qt::ItemFlags ReviewModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const auto kind = Kind(index.internalId() >> KIND_SHIFT);
    // Has to match setData(), which takes a tick in this column only.
    if (index.column() == NAME)
        flags |= Qt::ItemIsUserCheckable;
    // Tells views that they need not ask these rows for children; the remaining kinds derive their
    // tick from what lies below them.
    if (kind == Kind::file || kind == Kind::site)
        flags |= Qt::ItemNeverHasChildren;
    else if (index.column() == NAME)
        flags |= Qt::ItemIsAutoTristate;
    return flags;
}

QVariant ReviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The range check also guards the two array lookups below.
    if (orientation != Qt::Horizontal || section < 0 || section >= COLUMN_COUNT)
        return {};
    if (role == Qt::DisplayRole)
        return texts_.headers[std::size_t(section)];
    // Uses the same table entry as the cells, so a header lines up with its values.
    if (role == Qt::TextAlignmentRole) {
        if (const Qt::Alignment alignment = REVIEW_COLUMNS[std::size_t(section)].alignment)
            return alignment.toInt();
    }
    return {};
}

// Takes all targets and their full bytes, whatever the filter shows, so the result does not change
// while the user searches.
SpaceRows ReviewModel::space_per_target() const
{
    SpaceRows rows;
    rows.reserve(targets_.size());
    for (const TargetNode& target : targets_) {
        // A pruned cookie database frees no space.
        if (folders_[target.top].tally.files > 0)
            rows.push_back({qs(files_.targets()[target.targets.front()].label), folders_[target.top].tally.bytes});
    }
    // The targets are stored in node order, so the order by size is made here.
    sort_largest_first(rows);
    return rows;
}

std::uint64_t ReviewModel::total_files() const
{
    // Counts the whole scan, neither the ticked nor the filtered part.
    return total_->files;
}

std::uint64_t ReviewModel::total_bytes() const
{
    return total_->bytes;
}

}  // namespace sovex::ui

// The tree itself: building the nodes from the list, and what each row shows.
#include "ui/review_nodes.hpp"

#include "support/format_bytes.hpp"
#include "ui/qt_text.hpp"

namespace sovex::ui {

using namespace review_detail;

// Fetches all texts up front, so the model can answer views without a translator.
ReviewTexts review_texts(const Translate& t)
{
    ReviewTexts texts;
    for (const Section section : ALL_SECTIONS)
        texts.sections[std::size_t(section)] = qs(section_title(section, t));
    // The order is that of the columns, because headerData picks the text by column number.
    const char* const headers[] = {"review_col_name", "review_col_size", "review_col_files", "review_col_share",
                                   "review_col_modified"};
    for (std::size_t i = 0; i < texts.headers.size(); ++i)
        texts.headers[i] = qs(t(headers[i], {}));
    texts.top_folder = qs(t("review_top_folder", {}));
    return texts;
}

// The review must hold a file list, as it is dereferenced here at once. The nodes and tallies have
// to be built before arrange can sort and number them.
ReviewModel::ReviewModel(ScanReview review, ReviewTexts texts, QObject* parent)
    : QAbstractItemModel(parent), review_(std::move(review)), files_(*review_.files), texts_(std::move(texts)),
      total_(std::make_unique<Tally>())
{
    build();
    arrange();
}

// Defined here, where the full Tally type is known, as the unique_ptr needs it to delete the
// total.
ReviewModel::~ReviewModel() = default;

// Makes the nodes in one pass over the files, then sums the tallies from folders up to the total.
// It appends to the node lists and expects them empty, so it runs once, from the constructor.
void ReviewModel::build()
{
    std::array<std::uint32_t, SECTION_COUNT> section_node;
    section_node.fill(NONE);
    // Gives a section's node number and creates the node on first use, so sections are numbered in
    // the order they turn up.
    const auto node_of = [&](Section section) {
        std::uint32_t& node = section_node[std::size_t(section)];
        if (node == NONE) {
            node = std::uint32_t(sections_.size());
            sections_.emplace_back(section);
        }
        return node;
    };
    const auto& targets = files_.targets();
    for (std::uint32_t t = 0; t < targets.size(); ++t) {
        const ScanFiles::Target& target = targets[t];
        // Empty targets get no node, so node numbers and target numbers can differ: if target 1 of
        // 0, 1, 2 is empty, node 1 stands for target 2. Each node keeps its target number for
        // lookups in the list.
        if (target.first_file >= target.end_file)
            continue;
        const std::uint32_t section = node_of(target.section);
        const auto node = std::uint32_t(targets_.size());
        targets_.emplace_back(t, section, std::uint32_t(folders_.size()));
        sections_[section].targets.push_back(node);
        for (std::size_t i = target.first_file; i < target.end_file; ++i) {
            const ScanFiles::File file = files_.file(i);
            // A new node starts with each target and whenever the folder changes from one file to
            // the next. Folder ids 4, 4, 7 give the nodes 0 to 2 and 2 to 3, ends excluded. The
            // first test keeps two targets apart that meet in the same folder, and guards back on
            // an empty list. The files of a folder must be adjacent, or it would get several
            // nodes.
            if (folders_.size() == targets_[node].first_folder || folders_.back().folder != file.folder)
                folders_.emplace_back(file.folder, node, i);
            FolderNode& folder = folders_.back();
            folder.end_file = i + 1;
            ++folder.tally.files;
            folder.tally.bytes += file.stamp.size;
            folder.tally.newest = std::max(folder.tally.newest, file.stamp.modified);
        }
        targets_[node].end_folder = std::uint32_t(folders_.size());
    }
    // Everything starts ticked: the review takes out what the user keeps.
    for (FolderNode& folder : folders_) {
        // No filter is set yet, so every file counts as shown as well as ticked.
        folder.tally.chosen_files = folder.tally.shown = folder.tally.files;
        folder.tally.chosen_bytes = folder.tally.bytes;
        targets_[folder.target].tally.add(folder.tally);
    }
    // Has to wait until all folders are added to their targets, or the sections would miss part of
    // the sums.
    for (const TargetNode& target : targets_)
        sections_[target.section].tally.add(target.tally);
    // A section that ran and has an extra step gets a node even if no target of it held a file;
    // otherwise the step could not be ticked.
    for (const Section section : ALL_SECTIONS) {
        if (review_.sections.contains(section) && has_extra_step(section))
            sections_[node_of(section)].extra_step = true;
    }
    for (const SectionNode& section : sections_)
        total_->add(section.tally);
    // Matches the chosen counts set above; the bits and the tallies must always agree.
    chosen_.assign(files_.size(), true);
    file_orders_.resize(folders_.size());
}

// Finds the first folder that starts after the file and goes one back. With folders starting at 0,
// 5 and 9, file 6 stops at folder 2 and gives 1. This relies on the folders being ordered by first
// file, and on the file being in the list.
std::uint32_t ReviewModel::folder_of_file(std::size_t file) const
{
    const auto after = std::upper_bound(folders_.begin(), folders_.end(), file,
                                        [](std::size_t at, const FolderNode& folder) { return at < folder.first_file; });
    return std::uint32_t(after - folders_.begin() - 1);
}

// A file has no tally of its own and would get the grand total here, so callers treat files
// separately.
const ReviewModel::Tally& ReviewModel::tally_of(Kind kind, std::size_t id) const
{
    switch (kind) {
    case Kind::section: return sections_[id].tally;
    case Kind::target: return targets_[id].tally;
    case Kind::folder: return folders_[id].tally;
    case Kind::none:
    case Kind::file: break;
    }
    return *total_;
}

// The tally a row's share is measured against: a section has no parent row and is compared with
// the whole scan.
const ReviewModel::Tally& ReviewModel::parent_tally(Kind kind, std::size_t id) const
{
    switch (kind) {
    case Kind::target: return sections_[targets_[id].section].tally;
    case Kind::folder: return targets_[folders_[id].target].tally;
    case Kind::file: return folders_[folder_of_file(id)].tally;
    case Kind::none:
    case Kind::section: break;
    }
    return *total_;
}

QString ReviewModel::name_of(Kind kind, std::size_t id) const
{
    switch (kind) {
    case Kind::section: return texts_.sections[std::size_t(sections_[id].section)];
    case Kind::target: return qs(files_.targets()[targets_[id].target].label);
    case Kind::folder: return folder_name(std::uint32_t(id));
    case Kind::file: return qs_native(files_.file(id).name);
    case Kind::none: break;
    }
    return {};
}

// Names are made on first use and kept, as sorting by name asks for the same ones many times. The
// returned copy is cheap, since QString shares its data.
QString ReviewModel::folder_name(std::uint32_t f) const
{
    if (folder_names_.empty())
        folder_names_.resize(folders_.size());
    QString& name = folder_names_[f];
    // A null string marks a name that has not been made yet.
    if (!name.isNull())
        return name;
    // Its path below the target's top folder, which holds the full path.
    const platform::FolderList& list = files_.folders();
    std::vector<std::uint32_t> chain;
    // Climbs from the folder to the top and leaves the top itself out, so the chain runs from the
    // innermost folder outwards. For http inside cache it holds http, cache, and reading it
    // backwards gives "cache/http".
    for (std::uint32_t at = folders_[f].folder; list[at].parent != platform::FolderList::NO_PARENT;
         at = list[at].parent)
        chain.push_back(at);
    // An empty chain means the node is the top folder, which has no path below itself and gets a
    // fixed text.
    if (chain.empty()) {
        name = texts_.top_folder;
        return name;
    }
    name = QStringLiteral("");
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it != chain.rbegin())
            name += QLatin1Char('/');
        name += qs_native(list.name_view(*it));
    }
    return name;
}

// The id packed into each index is all that other methods need to find its node, so an index holds
// no pointer. A row past the end gives an invalid index.
QModelIndex ReviewModel::index(int row, int column, const QModelIndex& parent) const
{
    // Only the first column has children, as is usual for Qt trees; rowCount keeps the same rule.
    if (row < 0 || column < 0 || column >= COLUMN_COUNT || parent.column() > 0)
        return {};
    const auto kind = Kind(parent.internalId() >> KIND_SHIFT);
    const std::size_t id = parent.internalId() & ID_MASK;
    const auto in = [&](const std::vector<std::uint32_t>& rows, Kind child) {
        return std::size_t(row) < rows.size() ? createIndex(row, column, pack(int(child), rows[row])) : QModelIndex();
    };
    // The root is the invalid index, for which the kind and id unpacked above have no meaning.
    if (!parent.isValid())
        return in(shown_sections_, Kind::section);
    switch (kind) {
    case Kind::section: return in(sections_[id].shown, Kind::target);
    case Kind::target: return in(targets_[id].shown, Kind::folder);
    case Kind::folder: {
        // Asking for any row of a folder's files filters and sorts them all, if that has not been
        // done since the last arrange.
        const std::vector<std::uint32_t>& order = file_order(std::uint32_t(id));
        if (std::size_t(row) >= order.size())
            return {};
        return createIndex(row, column, pack(int(Kind::file), folders_[id].first_file + order[row]));
    }
    case Kind::none:
    case Kind::file: break;
    }
    return {};
}

// Reads the parent's row from its node, where arrange stored it, instead of searching for it. The
// column is 0 whatever the child's is, to agree with index.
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
    case Kind::folder: {
        const std::uint32_t target = folders_[id].target;
        return createIndex(targets_[target].row, 0, pack(int(Kind::target), target));
    }
    case Kind::file: {
        const std::uint32_t folder = folder_of_file(id);
        return createIndex(folders_[folder].row, 0, pack(int(Kind::folder), folder));
    }
    case Kind::none:
    case Kind::section: break;
    }
    return {};
}

// Must agree with what index accepts for the same parent.
int ReviewModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(shown_sections_.size());
    if (parent.column() > 0)
        return 0;
    const std::size_t id = parent.internalId() & ID_MASK;
    switch (Kind(parent.internalId() >> KIND_SHIFT)) {
    case Kind::section: return int(sections_[id].shown.size());
    case Kind::target: return int(targets_[id].shown.size());
    // Counted without building the folder's order.
    case Kind::folder: return int(matches_.empty() ? folders_[id].tally.files : folders_[id].tally.shown);
    case Kind::none:
    case Kind::file: break;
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
    // A section present only for its extra step has no bytes or files to report, so those columns
    // stay blank instead of showing zeros.
    const bool step_only = kind == Kind::section && sections_[id].tally.files == 0;
    const auto bytes = [&] { return file ? files_.file(id).stamp.size : tally_of(kind, id).bytes; };
    // The fraction of the parent's bytes: 250 of 1000 gives 0.25, displayed as 25.0%. A parent
    // whose files are all empty gives 0 rather than a division by zero.
    const auto share = [&] {
        const std::uint64_t whole = parent_tally(kind, id).bytes;
        return whole == 0 ? 0.0 : double(bytes()) / double(whole);
    };
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case NAME: return name_of(kind, id);
        case SIZE: return step_only ? QString() : qs(format_bytes(bytes()));
        case FILES: return file || step_only ? QString() : QString::number(tally_of(kind, id).files);
        case SHARE: return step_only ? QString() : QString::number(share() * 100.0, 'f', 1) + QStringLiteral("%");
        case MODIFIED: return date_text(file ? files_.file(id).stamp.modified : tally_of(kind, id).newest);
        }
        break;
    case Qt::CheckStateRole:
        if (index.column() == NAME)
            return check_state(kind, id);
        break;
    // The bare fraction for ShareBarDelegate. Without a value the delegate draws no bar.
    case SHARE_ROLE:
        if (index.column() == SHARE && !step_only)
            return share();
        break;
    case Qt::TextAlignmentRole:
        if (index.column() != NAME)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        break;
    // Shows the full path, since the name column has only the file's name, a label or a path below
    // the top folder. Sections have no path and no tooltip.
    case Qt::ToolTipRole:
        if (index.column() != NAME)
            break;
        if (file)
            return qs_native(files_.path(id).native());
        if (kind == Kind::target)
            return qs_native(files_.targets()[targets_[id].target].path.native());
        if (kind == Kind::folder)
            return qs_native(files_.folders().path(folders_[id].folder).native());
        break;
    }
    return {};
}

// The tick box is in the name column alone, the one column where setData accepts a change.
Qt::ItemFlags ReviewModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const auto kind = Kind(index.internalId() >> KIND_SHIFT);
    if (index.column() == NAME)
        flags |= Qt::ItemIsUserCheckable;
    // Tells the view that a file cannot be expanded, so it need not ask for the number of
    // children.
    if (kind == Kind::file)
        flags |= Qt::ItemNeverHasChildren;
    else if (index.column() == NAME)
        flags |= Qt::ItemIsAutoTristate;
    return flags;
}

QVariant ReviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= COLUMN_COUNT)
        return {};
    if (role == Qt::DisplayRole)
        return texts_.headers[std::size_t(section)];
    // Number columns are aligned like their cells in data, so headings stand above the figures.
    if (role == Qt::TextAlignmentRole && section != NAME)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

// Uses the bytes of all files, not of the ticked ones, so the chart shows what the scan found and
// not what will be cleaned.
SpaceRows ReviewModel::space_per_target() const
{
    SpaceRows rows;
    rows.reserve(targets_.size());
    for (const TargetNode& target : targets_)
        rows.push_back({qs(files_.targets()[target.target].label), target.tally.bytes});
    sort_largest_first(rows);
    return rows;
}

// This and total_bytes describe the whole scan; the ticked part comes from chosen.
std::uint64_t ReviewModel::total_files() const
{
    return total_->files;
}

std::uint64_t ReviewModel::total_bytes() const
{
    return total_->bytes;
}

}  // namespace sovex::ui

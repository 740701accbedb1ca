#pragma once
// The review of a scan as a tree: sections > targets (one row per label) >
// folders, nested as on disk > files, over the scan's compact list. Nothing
// is made per file: its tick is a bit in a flat array, and a folder's files
// get a sorted order only once the view asks for them.

#include "engine/scan_files.hpp"
#include "ui/review/review_columns.hpp"
#include "ui/review/scan_review.hpp"
#include "ui/widgets/space_rows.hpp"

#include <QAbstractItemModel>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace sovex::ui {

// The texts the tree shows, in the interface language.
struct ReviewTexts {
    std::array<QString, SECTION_COUNT> sections;
    std::array<QString, REVIEW_COLUMN_COUNT> headers;  // one per column, in REVIEW_COLUMNS
    QString cookie_count;  // a site's cookies, the count as %1
    QString site_count;    // a cookie database's sites, the count as %1
};
ReviewTexts review_texts(const Translate& t);

// The columns by name come with the model: ReviewModel::SIZE.
class ReviewModel final : public QAbstractItemModel, public ReviewColumns {
    Q_OBJECT
public:
    // The row's share of its parent's bytes (of all bytes for a section), 0 to 1.
    static constexpr int SHARE_ROLE = Qt::UserRole + 1;

    ReviewModel(ScanReview review, ReviewTexts texts, QObject* parent = nullptr);
    ~ReviewModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Every level at once, by what the column's row in REVIEW_COLUMNS names.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Shows only the files whose name, or the name of a folder above them
    // (below the target's top), holds `text`, ignoring case (ASCII), and the
    // rows above them; empty shows all. The sizes and counts of the rows are
    // then those of what they show. Ticking a row while a filter is set ticks
    // only the files it shows.
    void set_filter(const QString& text);
    // A filter is set and nothing passes it.
    bool filter_hides_all() const;

    struct Chosen {
        std::uint64_t files = 0;
        std::uint64_t bytes = 0;
        std::uint64_t sites = 0;  // whose cookies go
    };
    Chosen chosen() const;
    // Sites listed under pruned cookie databases, ticked or not.
    std::uint64_t total_sites() const;
    // Exactly the ticked files and cookie sites, and the sections of the
    // ticked extra steps, files and sites.
    CleanPlan plan() const;
    // Bytes per target row (per label) that holds files, largest first.
    SpaceRows space_per_target() const;
    std::uint64_t total_files() const;
    std::uint64_t total_bytes() const;

Q_SIGNALS:
    // A tick changed: chosen() has new figures.
    void chosen_changed();

private:
    struct Tally;
    struct SectionNode;
    struct TargetNode;
    struct FolderNode;
    struct ChildIndex;
    struct Change;
    // A site is one of a pruned cookie database's, below its target row.
    enum class Kind : quintptr { none, section, target, folder, file, site };

    void build();
    // Recomputes which rows show and in which order, keeping the view's
    // persistent indexes on the same rows.
    void rearrange(const std::function<void()>& change, LayoutChangeHint hint);
    void arrange();
    // The node's shown files, in order: they come after its shown folders.
    const std::vector<std::size_t>& file_order(std::uint32_t folder) const;
    std::uint32_t folder_of_file(std::size_t file) const;
    std::uint32_t node_for(std::uint32_t scan_folder, std::uint32_t target, ChildIndex& children);
    QModelIndex row_below(std::uint32_t folder, int row, int column) const;
    QModelIndex folder_index(std::uint32_t folder) const;
    void show_all();
    void apply_filter();
    QModelIndex index_of(Kind kind, std::size_t id, int column) const;
    const Tally& tally_of(Kind kind, std::size_t id) const;
    const Tally& parent_tally(Kind kind, std::size_t id) const;
    QString name_of(Kind kind, std::size_t id) const;
    QString folder_name(std::uint32_t folder) const;
    platform::NativeStringView folder_view(std::uint32_t folder) const;
    Qt::CheckState check_state(Kind kind, std::size_t id) const;
    bool visible(const Tally& tally) const;
    bool shows_file(std::size_t file) const { return matches_.empty() || matches_[file]; }
    bool shows_site(std::size_t site) const;
    QModelIndex site_index(std::size_t site, int column) const;

    void set_checked(Kind kind, std::size_t id, bool on);
    // Ticks or unticks the shown files at and below a folder, tallying each
    // folder on the way; the change is returned for the rows above it.
    Change choose_below(std::uint32_t folder, bool on);
    void choose_file(std::size_t file, bool on, Change& change);
    void choose_site(std::size_t site, bool on, Change& change);
    // Adds a change to the folders above `folder`, its section and the total.
    void add_above(std::uint32_t folder, const Change& change);
    void announce_checks(Kind kind, std::size_t id);
    void announce_below(Kind kind, std::size_t id);
    void announce_folder(std::uint32_t folder);

    const ScanReview review_;
    const ScanFiles& files_;
    const ReviewTexts texts_;
    std::vector<SectionNode> sections_;
    std::vector<TargetNode> targets_;
    std::vector<FolderNode> folders_;
    std::vector<std::uint32_t> node_of_folder_;  // per scan folder: its folder node
    std::vector<std::uint32_t> node_of_site_;    // per cookie site: its target row's top node
    std::unique_ptr<Tally> total_;
    std::vector<std::uint32_t> shown_sections_;

    // Per file: its tick, and whether it passes the filter (empty: no filter).
    std::vector<bool> chosen_;
    std::vector<bool> matches_;
    std::vector<bool> chosen_sites_;  // per cookie site
    platform::NativeString filter_;  // lower case (ASCII)
    std::string site_filter_;        // the same, in the sites' UTF-8
    ReviewSort sort_key_ = ReviewSort::size;
    Qt::SortOrder sort_order_ = Qt::DescendingOrder;
    // Per folder node, built when first asked: its shown files in order.
    mutable std::vector<std::vector<std::size_t>> file_orders_;
    mutable std::vector<bool> order_built_;
    mutable std::vector<QString> folder_names_;  // filled for a sort by name
};

}  // namespace sovex::ui

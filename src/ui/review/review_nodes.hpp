#pragma once
// What the review model's parts share: its nodes, their tallies and the
// packing of a row into an index's internal id. Only review_*.cpp include this.

#include "ui/review/review_model.hpp"

#include <QDateTime>

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

namespace sovex::ui {

namespace review_detail {

using platform::NativeChar;
using platform::NativeString;
using platform::NativeStringView;

inline constexpr std::uint32_t NONE = std::numeric_limits<std::uint32_t>::max();
// An index's internal id: the row's kind in the top bits, its node or file below.
inline constexpr int KIND_SHIFT = int(sizeof(quintptr) * 8 - 4);
inline constexpr quintptr ID_MASK = (quintptr(1) << KIND_SHIFT) - 1;

// One of each pair serves the platform's own kind of name.
inline QString qs_native(std::string_view name)
{
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

inline QString qs_native(std::wstring_view name)
{
    return QString::fromWCharArray(name.data(), qsizetype(name.size()));
}

inline void to_native(const QString& text, std::string& out)
{
    out = text.toStdString();
}

inline void to_native(const QString& text, std::wstring& out)
{
    out = text.toStdWString();
}

inline NativeChar lower_ascii(NativeChar c)
{
    return c >= NativeChar('A') && c <= NativeChar('Z') ? NativeChar(c - NativeChar('A') + NativeChar('a')) : c;
}

inline bool contains_folded(NativeStringView name, const NativeString& needle)
{
    return std::search(name.begin(), name.end(), needle.begin(), needle.end(),
                       [](NativeChar a, NativeChar b) { return lower_ascii(a) == b; })
           != name.end();
}

inline int compare_folded(NativeStringView a, NativeStringView b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const NativeChar x = lower_ascii(a[i]);
        const NativeChar y = lower_ascii(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

template <typename T>
inline int compare(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

inline QString date_text(std::int64_t seconds)
{
    if (seconds == std::numeric_limits<std::int64_t>::min())
        return {};
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

inline quintptr pack(int kind, std::size_t id)
{
    return (quintptr(kind) << KIND_SHIFT) | quintptr(id);
}

}  // namespace review_detail

// A tick's change to the rows above it.
struct ReviewModel::Change {
    std::int64_t files = 0;
    std::int64_t bytes = 0;
    std::int64_t sites = 0;

    void add(const Change& other)
    {
        files += other.files;
        bytes += other.bytes;
        sites += other.sites;
    }
};

// Files and bytes, and the sites of pruned cookie databases (no bytes: the
// database stays).
struct ReviewModel::Tally {
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
    std::uint64_t sites = 0;
    std::uint64_t chosen_files = 0;
    std::uint64_t chosen_bytes = 0;
    std::uint64_t chosen_sites = 0;
    // What passes the filter: everything while there is none.
    std::uint64_t shown = 0;
    std::uint64_t shown_bytes = 0;
    std::uint64_t shown_sites = 0;
    std::int64_t newest = std::numeric_limits<std::int64_t>::min();

    void add(const Tally& other)
    {
        files += other.files;
        bytes += other.bytes;
        sites += other.sites;
        chosen_files += other.chosen_files;
        chosen_bytes += other.chosen_bytes;
        chosen_sites += other.chosen_sites;
        add_shown(other);
        newest = std::max(newest, other.newest);
    }
    void add_shown(const Tally& other)
    {
        shown += other.shown;
        shown_bytes += other.shown_bytes;
        shown_sites += other.shown_sites;
    }
    void show_all()
    {
        shown = files;
        shown_bytes = bytes;
        shown_sites = sites;
    }
    // Unsigned arithmetic wraps, so a negative change adds correctly.
    void change_chosen(const Change& change)
    {
        chosen_files += std::uint64_t(change.files);
        chosen_bytes += std::uint64_t(change.bytes);
        chosen_sites += std::uint64_t(change.sites);
    }
};

struct ReviewModel::SectionNode {
    explicit SectionNode(Section of) : section(of) {}
    Section section;
    bool extra_step = false;
    bool extra_chosen = true;
    Tally tally;
    std::vector<std::uint32_t> targets;  // every target node of the section
    std::vector<std::uint32_t> shown;    // those shown, in order
    int row = -1;
};

// One row per label within a section: targets that share a label show
// together, their folders merged by name under one top folder node.
struct ReviewModel::TargetNode {
    TargetNode(std::uint32_t in_section, std::uint32_t top_folder) : section(in_section), top(top_folder) {}
    std::vector<std::uint32_t> targets;  // in ScanFiles::targets()
    std::uint32_t section;               // node
    std::uint32_t top;                   // folder node holding the targets' top folders; its tally is the row's
    int row = -1;
};

// A folder of the tree: the scan's folders of one path below the top of a
// target row (more than one when targets share the label), its files and
// the folders below it. A node's parent always has a smaller index.
struct ReviewModel::FolderNode {
    struct Range {
        std::size_t first;
        std::size_t end;
    };
    FolderNode(std::uint32_t parent_node, std::uint32_t target_node) : parent(parent_node), target(target_node) {}
    std::uint32_t parent;                        // node; NONE for a target's top
    std::uint32_t target;                        // node
    std::vector<std::uint32_t> scan_folders;     // in ScanFiles::folders()
    std::vector<Range> files;                    // its own files, not those of the folders below
    std::vector<std::uint32_t> children;         // folder nodes
    std::vector<std::uint32_t> shown;            // children shown, in order; its files come after them
    // A pruned cookie database's sites (in ScanFiles::cookie_sites()), on its
    // target row's top node; those shown, in order, come after the files.
    std::vector<std::size_t> sites;
    std::vector<std::size_t> shown_sites;
    std::uint64_t own_files = 0;
    std::uint64_t own_shown = 0;
    Tally tally;  // everything below it, its own files included
    int row = -1;
};

}  // namespace sovex::ui

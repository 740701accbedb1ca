#pragma once
// What the review model's parts share: its nodes, their tallies and the
// packing of a row into an index's internal id. Only review_*.cpp include this.

#include "ui/review_model.hpp"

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

struct ReviewModel::Tally {
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
    std::uint64_t chosen_files = 0;
    std::uint64_t chosen_bytes = 0;
    std::uint64_t shown = 0;  // files passing the filter
    std::int64_t newest = std::numeric_limits<std::int64_t>::min();

    void add(const Tally& other)
    {
        files += other.files;
        bytes += other.bytes;
        chosen_files += other.chosen_files;
        chosen_bytes += other.chosen_bytes;
        shown += other.shown;
        newest = std::max(newest, other.newest);
    }
    // Unsigned arithmetic wraps, so a negative change adds correctly.
    void change_chosen(std::int64_t files_change, std::int64_t bytes_change)
    {
        chosen_files += std::uint64_t(files_change);
        chosen_bytes += std::uint64_t(bytes_change);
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

struct ReviewModel::TargetNode {
    TargetNode(std::uint32_t of, std::uint32_t in_section, std::uint32_t folder)
        : target(of), section(in_section), first_folder(folder), end_folder(folder)
    {
    }
    std::uint32_t target;   // in ScanFiles::targets()
    std::uint32_t section;  // node
    std::uint32_t first_folder = 0;
    std::uint32_t end_folder = 0;
    Tally tally;
    std::vector<std::uint32_t> shown;  // folder nodes shown, in order
    int row = -1;
};

struct ReviewModel::FolderNode {
    FolderNode(std::uint32_t of, std::uint32_t in_target, std::size_t file)
        : folder(of), target(in_target), first_file(file), end_file(file)
    {
    }
    std::uint32_t folder;  // in ScanFiles::folders()
    std::uint32_t target;  // node
    std::size_t first_file = 0;
    std::size_t end_file = 0;
    Tally tally;
    int row = -1;
};

}  // namespace sovex::ui

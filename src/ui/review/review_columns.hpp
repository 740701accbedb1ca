#pragma once
// The review's columns: one table gives each its header's text key, its
// width, its alignment and the order a click on its header sorts by. The
// model and the window read it; a column without a row fails the build.

#include <QtCore/qnamespace.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sovex::ui {

// The columns by number, as the view and the model's indexes count them.
struct ReviewColumns {
    enum Column : int {
        NAME,
        SIZE,
        FILES,
        SHARE,
        MODIFIED,
        COLUMN_COUNT,  // keep last
    };
};

// What a click on a column's header orders every level by.
enum class ReviewSort : std::uint8_t { name, size, files, age };

struct ReviewColumnRow {
    ReviewColumns::Column column;
    std::string_view header_key;
    int width;                  // in logical pixels, the user may drag it; 0 takes the width left
    Qt::Alignment alignment;    // of its values and header; none leaves the view's own
    ReviewSort sort;
};

inline constexpr std::size_t REVIEW_COLUMN_COUNT = std::size_t(ReviewColumns::COLUMN_COUNT);

namespace ui_detail {

// Row i describes column i, each has its header and exactly one column
// takes the width left.
consteval std::array<ReviewColumnRow, REVIEW_COLUMN_COUNT> checked_columns(
    std::array<ReviewColumnRow, REVIEW_COLUMN_COUNT> rows)
{
    int stretching = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].column != ReviewColumns::Column(i))
            throw "a column's row is missing or out of order";
        if (rows[i].header_key.empty())
            throw "a column has no header";
        if (rows[i].width < 0)
            throw "a column's width is negative";
        if (rows[i].width == 0)
            ++stretching;
    }
    if (stretching != 1)
        throw "exactly one column takes the width left";
    return rows;
}

inline constexpr Qt::Alignment VALUE_RIGHT = Qt::AlignRight | Qt::AlignVCenter;

}  // namespace ui_detail

inline constexpr std::array<ReviewColumnRow, REVIEW_COLUMN_COUNT> REVIEW_COLUMNS = ui_detail::checked_columns({{
    {ReviewColumns::NAME, "review_col_name", 0, {}, ReviewSort::name},
    {ReviewColumns::SIZE, "review_col_size", 96, ui_detail::VALUE_RIGHT, ReviewSort::size},
    {ReviewColumns::FILES, "review_col_files", 80, ui_detail::VALUE_RIGHT, ReviewSort::files},
    // A share follows the size: ordering by it orders by size.
    {ReviewColumns::SHARE, "review_col_share", 150, ui_detail::VALUE_RIGHT, ReviewSort::size},
    {ReviewColumns::MODIFIED, "review_col_modified", 130, ui_detail::VALUE_RIGHT, ReviewSort::age},
}});

}  // namespace sovex::ui

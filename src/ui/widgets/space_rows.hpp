#pragma once

#include "ui/widgets/bound_value.hpp"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace sovex::ui {

// One bar of a space chart: what holds the bytes, and how many.
struct SpaceRow {
    QString label;
    std::uint64_t bytes = 0;
    bool operator==(const SpaceRow&) const = default;
};
using SpaceRows = std::vector<SpaceRow>;
using BoundSpaceRows = BoundValue<SpaceRows>;

// Largest first; equal sizes keep their order.
inline void sort_largest_first(SpaceRows& rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const SpaceRow& a, const SpaceRow& b) { return a.bytes > b.bytes; });
}

}  // namespace sovex::ui

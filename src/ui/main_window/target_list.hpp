#pragma once

#include "engine/report.hpp"
#include "ui/widgets/bound_value.hpp"

#include <vector>

class QTreeWidget;

namespace sovex::ui {

// A scan's targets as a compact list with its own scrolling: name, files and
// bytes, a few rows high however many targets there are; hidden when empty.
QTreeWidget* make_target_list(const BoundValue<std::vector<ScanBreakdownEntry>>& rows);

}  // namespace sovex::ui

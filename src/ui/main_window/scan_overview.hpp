#pragma once

class QFrame;
class QWidget;

namespace sovex::ui {

struct MainActions;

// The report card's view of a scan: the bytes per section as a chart, and
// the button to its review, usable while the current report is a scan with
// files; after a clean that left files, the button to their list.
QFrame* build_scan_overview(const MainActions& app, QWidget* parent);

}  // namespace sovex::ui

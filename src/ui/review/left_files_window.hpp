#pragma once

#include "ui/windows/secondary_window.hpp"

class QTreeWidget;

namespace sovex::ui {

class AppState;

// What the last clean left and why: one row per file (reason, path), as the
// clean kept them, and a note of those beyond the listed ones. Reads the
// report once, when it opens.
class LeftFilesWindow final : public SecondaryWindow {
    Q_OBJECT
public:
    LeftFilesWindow(QWidget* owner, const AppState& state);

    QTreeWidget* list() const { return list_; }

private:
    QTreeWidget* list_ = nullptr;
};

// Whether the current report is a clean that left files to list.
bool has_left_files(const AppState& state);

// Opens the window, or brings the one already open to the front. The report
// card calls it from its "Files left" button; any other place may too.
void open_left_files_window(QWidget* owner, const AppState& state);

}  // namespace sovex::ui

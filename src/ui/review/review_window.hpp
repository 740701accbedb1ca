#pragma once

#include "ui/windows/secondary_window.hpp"

class QLabel;
class QLineEdit;
class QTimer;
class QTreeView;

namespace sovex::ui {

class AppState;
class ReviewModel;
class RunController;
class SpaceChart;

// "Dettagli analisi": every file of the current scan in a tree to tick and
// untick, where the space is per target, and a clean of exactly the ticked
// files. Opened only while the current report is a scan with files.
class ReviewWindow final : public SecondaryWindow {
    Q_OBJECT
public:
    ReviewWindow(QWidget* owner, const AppState& state, RunController& runs);

    // Null when there was nothing to review.
    ReviewModel* model() const { return model_; }
    QTreeView* tree() const { return tree_; }
    QLineEdit* filter_box() const { return filter_box_; }
    QLabel* footer() const { return footer_; }
    // Shown while the filter hides every file.
    QLabel* no_match_hint() const { return no_match_; }
    // Starts the clean of the ticked files; the window closes once it runs.
    void clean_chosen();

private:
    void show_chosen();
    void apply_filter();
    QWidget* build_tree_area(QWidget* parent);
    QWidget* build_footer(QWidget* parent);

    const AppState& state_;
    RunController& runs_;
    ReviewModel* model_ = nullptr;
    QTreeView* tree_ = nullptr;
    QLineEdit* filter_box_ = nullptr;
    QTimer* filter_pause_ = nullptr;
    QLabel* footer_ = nullptr;
    QLabel* no_match_ = nullptr;
};

}  // namespace sovex::ui

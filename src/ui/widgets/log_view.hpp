#pragma once

#include <QPlainTextEdit>
#include <QPointer>
#include <QString>

#include <deque>
#include <string>

namespace sovex::ui {

class LogFollower;

// The activity log on screen: the newest lines of the run, at most
// MAX_LINES of them. It follows the newest line while the reader is at the
// bottom, and holds still while they have scrolled up to read.
class LogView final {
public:
    static constexpr int MAX_LINES = 10000;
    // Lines added per batch (one batch a frame): more than a full-height
    // window shows. Laying out every line of a fast clean cost the interface
    // thread as much as the deletion; the history and the export keep every
    // line's last ones regardless.
    static constexpr int MAX_LINES_PER_BATCH = 100;

    // The widget the lines go to from now on; null while none is shown.
    // A view replaced by another (the main window rebuilt in another
    // language) hands its lines on; a new view with no predecessor shows
    // `history`, the last lines kept for the export.
    void attach(QPlainTextEdit* view, const std::deque<std::string>& history = {});
    // Adds the newest `per_batch` of `lines` (oldest first) below the lines
    // shown and drops the oldest beyond MAX_LINES. Only the added and the
    // dropped blocks change, so the lines kept are never laid out again.
    void append(const std::deque<std::string>& lines, int per_batch = MAX_LINES_PER_BATCH);

private:
    QPointer<QPlainTextEdit> view_;
    QPointer<LogFollower> follower_;
    // The lines of a view let go of, until the next one takes them.
    QString carried_;
};

}  // namespace sovex::ui

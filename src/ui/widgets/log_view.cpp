#include "ui/widgets/log_view.hpp"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <string>

namespace sovex::ui {

// The log's scroll bar, which keeps the view on its last line while the
// reader is there. The range of a plain text view grows after the fact, as
// blocks that wrap are laid out when first shown, and the view then puts
// its old top line back with the bar's signals blocked. So the reader's
// place is judged as each move is made, against the range of that moment,
// and a growing range is answered by one queued move to the new end, once
// the view has finished adjusting.
class LogFollower final : public QScrollBar {
public:
    explicit LogFollower(Qt::Orientation orientation) : QScrollBar(orientation) {}

    bool following() const { return following_; }

    void to_end()
    {
        // Showing the end lays out its blocks, which may lengthen the range
        // at once: a few rounds reach the end as it stands now.
        for (int round = 0; round < 4 && value() != maximum(); ++round)
            setValue(maximum());
        following_ = true;
    }

    void follow_later()
    {
        if (!following_ || queued_)
            return;
        queued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                queued_ = false;
                if (following_)
                    to_end();
            },
            Qt::QueuedConnection);
    }

protected:
    void sliderChange(SliderChange change) override
    {
        // The view's own adjustments come with the signals blocked.
        if (change == SliderValueChange && !signalsBlocked())
            following_ = value() >= maximum();
        QScrollBar::sliderChange(change);
        if (change == SliderRangeChange)
            follow_later();
    }

private:
    bool following_ = true;
    bool queued_ = false;
};

namespace {

void drop_oldest_blocks(QTextDocument& document, int count)
{
    // Selected by position: moving the cursor block by block would lay out
    // every block it passes.
    QTextCursor cursor(&document);
    cursor.setPosition(document.findBlockByNumber(count).position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

QString joined(const std::deque<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty())
            text += '\n';
        text += line;
    }
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace

void LogView::attach(QPlainTextEdit* view, const std::deque<std::string>& history)
{
    if (view == view_)
        return;
    // The old view still stands while its successor is built: its lines go
    // on, which may be more than the history holds.
    if (view_ && !view_->document()->isEmpty())
        carried_ = view_->toPlainText();
    view_ = view;
    follower_ = nullptr;
    if (!view)
        return;
    follower_ = new LogFollower(Qt::Vertical);
    view->setVerticalScrollBar(follower_);
    if (view->document()->isEmpty()) {
        const QString lines = carried_.isEmpty() ? joined(history) : carried_;
        if (!lines.isEmpty())
            view->setPlainText(lines);
    }
    carried_.clear();
    follower_->to_end();
    follower_->follow_later();
}

void LogView::append(const std::deque<std::string>& lines, int per_batch)
{
    if (!view_ || lines.empty())
        return;
    QTextDocument& document = *view_->document();
    QScrollBar& bar = *view_->verticalScrollBar();
    const bool following = follower_ ? follower_->following() : bar.value() >= bar.maximum();
    // Where the reader is: the block at the top and how far into it (a
    // wrapped block spans several lines of the scroll range).
    int top_number = 0;
    int into_top = 0;
    if (!following) {
        const QTextBlock top = view_->cursorForPosition(QPoint(0, 0)).block();
        top_number = top.blockNumber();
        into_top = bar.value() - top.firstLineNumber();
    }

    // One conversion and one insert for the batch: per-line edits cost the
    // interface thread as much as the deletion itself.
    const std::size_t shown = std::min(lines.size(), std::size_t(std::clamp(per_batch, 1, MAX_LINES)));
    std::string text;
    bool separate = !document.isEmpty();
    for (auto line = lines.end() - std::ptrdiff_t(shown); line != lines.end(); ++line) {
        if (separate)
            text += '\n';
        text += *line;
        separate = true;
    }
    // Two separate edits, the insert at the end and the removal at the top:
    // one edit block spanning both would make the layout redo every block.
    QTextCursor end(&document);
    end.setPosition(document.characterCount() - 1);
    end.insertText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    const int excess = document.blockCount() - MAX_LINES;
    if (excess > 0)
        drop_oldest_blocks(document, excess);

    if (following) {
        if (follower_) {
            follower_->to_end();
            follower_->follow_later();
        } else {
            bar.setValue(bar.maximum());
        }
    } else if (excess > 0) {
        // The block at the top stays there; a reader whose block was dropped
        // is left on the oldest line kept.
        const QTextBlock kept = document.findBlockByNumber(std::max(0, top_number - excess));
        bar.setValue(top_number >= excess ? kept.firstLineNumber() + into_top : 0);
    }
}

}  // namespace sovex::ui

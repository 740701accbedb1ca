#include "ui/log_view.hpp"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <string>

namespace sovex::ui {

namespace {

void drop_oldest_blocks(QTextDocument& document, int count)
{
    // Selected by position: moving the cursor block by block would lay out
    // every block it passes.
    QTextCursor cursor(&document);
    cursor.setPosition(document.findBlockByNumber(count).position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

}  // namespace

void LogView::append(const std::deque<std::string>& lines, int per_batch)
{
    if (!view_ || lines.empty())
        return;
    QTextDocument& document = *view_->document();
    QScrollBar& bar = *view_->verticalScrollBar();
    const bool following = bar.value() >= bar.maximum();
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
        bar.setValue(bar.maximum());
    } else if (excess > 0) {
        // The block at the top stays there; a reader whose block was dropped
        // is left on the oldest line kept.
        const QTextBlock kept = document.findBlockByNumber(std::max(0, top_number - excess));
        bar.setValue(top_number >= excess ? kept.firstLineNumber() + into_top : 0);
    }
}

}  // namespace sovex::ui

#pragma once
// The parts of the report export that need no window: the bytes of the text
// file, the PDF's line wrap and the write that never leaves a half-made file.

#include <QByteArray>
#include <QString>

class QDateTime;
class QFontMetricsF;

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sovex::ui {

// The lines joined by CR LF, a line feed inside a line written as CR LF too;
// UTF-8 without a byte-order mark and without a break after the last line.
QByteArray report_text_bytes(const std::vector<std::string>& lines);

// A line of the PDF as it is drawn: its text, and whether it carries on the
// line before it (drawn indented by `indent`).
struct WrappedLine {
    QString text;
    bool continued = false;
    bool operator==(const WrappedLine&) const = default;
};

// `line` in pieces that fit `width` as `metrics` measures them, continuation
// lines `indent` narrower: broken at spaces (dropped there), a word wider
// than a line broken between characters (never inside a surrogate pair).
// Nothing is lost but the spaces at the breaks; an empty line stays one line.
std::vector<WrappedLine> wrap_line(const QString& line, const QFontMetricsF& metrics, double width,
                                   double indent);

// Where the save dialog opens: "Sovex-report-2026-12-18-1430.txt" (`suffix`
// ".txt") in the user's Documents folder, or the home folder without one.
QString proposed_report_path(const QDateTime& now, const QString& suffix);

// "Text file (*.txt)": the type's name in the user's language, its pattern
// as the system reads it.
QString save_filter(const QString& type_name, const QString& suffix);

// Writes `bytes` to a temporary file beside `path` and renames it over `path`
// only once complete, so a failure leaves an existing file as it was.
// Returns the reason of a failure, naming the path; nothing on success.
std::optional<QString> save_whole(const QString& path, const QByteArray& bytes);

}  // namespace sovex::ui

#pragma once
// The parts of the report export that need no window: the bytes of the text
// file, the PDF's line cut and the write that never leaves a half-made file.

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sovex::ui {

// A PDF line shows at most this many characters; longer lines are cut, not wrapped.
inline constexpr int PDF_LINE_CHARS = 110;

// The lines joined by CR LF, a line feed inside a line written as CR LF too;
// UTF-8 without a byte-order mark and without a break after the last line.
QByteArray report_text_bytes(const std::vector<std::string>& lines);

// The first PDF_LINE_CHARS characters of a UTF-8 line, counted as code points
// so that neither an accented letter nor an emoji counts twice.
QString pdf_line_text(std::string_view line);

// Writes `bytes` to a temporary file beside `path` and renames it over `path`
// only once complete, so a failure leaves an existing file as it was.
// Returns the reason of a failure, naming the path; nothing on success.
std::optional<QString> save_whole(const QString& path, const QByteArray& bytes);

}  // namespace sovex::ui

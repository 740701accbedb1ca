#pragma once
// The PDF page layout of the report. Built from pdf_report.cpp, or from
// pdf_report_none.cpp when the build leaves Qt's PDF writer out.

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace sovex::ui {

// In points: the left edge of the text, the first baseline below the top
// edge and the lowest baseline above the bottom edge.
inline constexpr double PDF_MARGIN = 40;
inline constexpr double PDF_LINE_PITCH = 16;

// False when the build leaves the PDF writer out.
bool pdf_writer_built();

// An A4 portrait document with one line of text per entry, 48 to a page, in
// the writer's default font. Nothing when the writer fails or is not built.
std::optional<QByteArray> render_report_pdf(const QStringList& lines);

}  // namespace sovex::ui

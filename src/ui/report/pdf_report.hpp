#pragma once
// The PDF page layout of the report. Built from pdf_report.cpp, or from
// pdf_report_none.cpp when the build leaves Qt's PDF writer out.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace sovex::ui {

// In points: the left and right edges of the text, the first baseline below
// the top edge and the lowest baseline above the bottom edge.
inline constexpr double PDF_MARGIN = 40;
inline constexpr double PDF_LINE_PITCH = 16;
// How far a line that carries on a longer one is drawn in from the margin.
inline constexpr double PDF_CONTINUATION_INDENT = 18;

// A line of the PDF's first page; a heading is drawn larger and bold.
struct PdfLine {
    QString text;
    bool heading = false;
};

// False when the build leaves the PDF writer out.
bool pdf_writer_built();

// An A4 portrait document: the `overview` lines first, then, from a new
// page, one entry of `lines` after another, each wrapped to the page's text
// width, 48 lines to a page, in the writer's default font. Nothing when the
// writer fails or is not built.
std::optional<QByteArray> render_report_pdf(const std::vector<PdfLine>& overview, const QStringList& lines);

}  // namespace sovex::ui

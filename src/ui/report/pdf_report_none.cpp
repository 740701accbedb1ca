// This build leaves Qt's PDF writer out: the program runs, the PDF export is refused.
#include "ui/report/pdf_report.hpp"

namespace sovex::ui {

bool pdf_writer_built()
{
    return false;
}

std::optional<QByteArray> render_report_pdf(const std::vector<PdfLine>&, const QStringList&)
{
    return std::nullopt;
}

}  // namespace sovex::ui

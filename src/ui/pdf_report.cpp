#include "ui/pdf_report.hpp"

#include <QBuffer>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>

namespace sovex::ui {

bool pdf_writer_built()
{
    return true;
}

std::optional<QByteArray> render_report_pdf(const QStringList& lines)
{
    // Rendered in memory, so the file is written in one piece by the caller.
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);  // one unit is one point
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
        QPainter painter;
        if (!painter.begin(&writer))
            return std::nullopt;

        // The writer's default font and size, shaped without ligatures: "fi"
        // stays two letters, so the text reads back and searches as written.
        QFont font = painter.font();
        font.setStyleStrategy(QFont::PreferNoShaping);
        painter.setFont(font);

        // Baselines are reckoned from the bottom edge; the painter counts from the top.
        const double height = writer.pageLayout().fullRect(QPageLayout::Point).height();
        double y = height - PDF_MARGIN;
        bool page_full = false;
        for (const QString& line : lines) {
            // A break waits for a line to put on the new page: no empty last page.
            if (page_full) {
                if (!writer.newPage())
                    return std::nullopt;
                y = height - PDF_MARGIN;
            }
            painter.drawText(QPointF(PDF_MARGIN, height - y), line);
            y -= PDF_LINE_PITCH;
            page_full = y < PDF_MARGIN;
        }
        if (!painter.end())
            return std::nullopt;
    }
    return pdf;
}

}  // namespace sovex::ui

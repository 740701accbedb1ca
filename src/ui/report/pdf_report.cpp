#include "ui/report/pdf_report.hpp"

#include "ui/report/report_export.hpp"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace sovex::ui {

bool pdf_writer_built()
{
    return true;
}

namespace {

// Draws lines from the top margin down, breaking pages as they fill.
class PageWriter final {
public:
    PageWriter(QPdfWriter& writer, QPainter& painter) : writer_(writer), painter_(painter)
    {
        const QRectF page = writer.pageLayout().fullRect(QPageLayout::Point);
        height_ = page.height();
        width_ = page.width() - 2 * PDF_MARGIN;
        y_ = height_ - PDF_MARGIN;
    }

    // One entry, wrapped to the text width: nothing is cut and nothing
    // reaches past the right margin.
    bool draw(const QString& line, const QFont& font, double pitch)
    {
        painter_.setFont(font);
        const QFontMetricsF metrics(font, &writer_);
        for (const WrappedLine& piece : wrap_line(line, metrics, width_, PDF_CONTINUATION_INDENT)) {
            if (!make_room())
                return false;
            const double x = PDF_MARGIN + (piece.continued ? PDF_CONTINUATION_INDENT : 0);
            painter_.drawText(QPointF(x, height_ - y_), piece.text);
            y_ -= pitch;
        }
        return true;
    }

    // The next line starts a new page.
    void end_page() { y_ = std::min(y_, PDF_MARGIN - 1); }

private:
    // Baselines are reckoned from the bottom edge; a break waits for a line
    // to put on the new page, so there is no empty last page.
    bool make_room()
    {
        if (y_ >= PDF_MARGIN)
            return true;
        y_ = height_ - PDF_MARGIN;
        return writer_.newPage();
    }

    QPdfWriter& writer_;
    QPainter& painter_;
    double height_ = 0;
    double width_ = 0;
    double y_ = 0;
};

}  // namespace

std::optional<QByteArray> render_report_pdf(const std::vector<PdfLine>& overview, const QStringList& lines)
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
        QFont heading = font;
        heading.setBold(true);
        heading.setPointSizeF(font.pointSizeF() * 1.4);

        PageWriter pages(writer, painter);
        for (const PdfLine& line : overview) {
            if (!(line.heading ? pages.draw(line.text, heading, PDF_LINE_PITCH * 1.5)
                               : pages.draw(line.text, font, PDF_LINE_PITCH)))
                return std::nullopt;
        }
        if (!overview.empty())
            pages.end_page();
        for (const QString& line : lines) {
            if (!pages.draw(line, font, PDF_LINE_PITCH))
                return std::nullopt;
        }
        if (!painter.end())
            return std::nullopt;
    }
    return pdf;
}

}  // namespace sovex::ui

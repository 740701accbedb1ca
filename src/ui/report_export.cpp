// The report export: the report's lines, the text file and the A4 PDF.
#include "ui/report_export.hpp"

#include "engine/report_text.hpp"
#include "ui/app_constants.hpp"
#include "ui/dialogs.hpp"
#include "ui/pdf_report.hpp"
#include "ui/qt_text.hpp"
#include "ui/sovex_app.hpp"

#include <QSaveFile>
#include <QStringList>

#include <iterator>

namespace sovex::ui {

namespace {

bool pdf_writer_hidden = false;

QString failure_text(const QString& path, const QString& reason)
{
    return path + QStringLiteral(": ") + reason;
}

// The confirmation, or the reason when nothing was saved; never both.
void save_and_tell(SovexApp& app, const QString& path, const std::optional<QByteArray>& bytes)
{
    std::optional<QString> failure;
    if (bytes)
        failure = save_whole(path, *bytes);
    else
        failure = failure_text(path, QStringLiteral("the PDF writer failed"));
    if (failure) {
        app.dialogs().error(&app, app.text("report_error", {{"error", utf8(*failure)}}));
        return;
    }
    app.dialogs().information(&app, app.text("report_saved", {{"path", utf8(path)}}));
}

}  // namespace

QByteArray report_text_bytes(const std::vector<std::string>& lines)
{
    QByteArray bytes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            bytes += "\r\n";
        for (const char c : lines[i]) {
            if (c == '\n')
                bytes += '\r';
            bytes += c;
        }
    }
    return bytes;
}

QString pdf_line_text(std::string_view line)
{
    int characters = 0;
    std::size_t end = 0;
    for (; end < line.size(); ++end) {
        // A code point starts at every byte that is not a UTF-8 continuation byte.
        const bool starts_character = (static_cast<unsigned char>(line[end]) & 0xC0) != 0x80;
        if (starts_character && ++characters > PDF_LINE_CHARS)
            break;
    }
    return qs(line.substr(0, end));
}

std::optional<QString> save_whole(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Unbuffered and written to the end by hand: Qt takes a short write (a
    // full disk) for success and would commit the cut file; the next write
    // fails and names the reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failure_text(path, file.errorString());
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return failure_text(path, file.errorString());  // the temporary file goes with `file`
        done += written;
    }
    if (!file.commit())
        return failure_text(path, file.errorString());
    return std::nullopt;
}

bool pdf_writer_available()
{
    return pdf_writer_built() && !pdf_writer_hidden;
}

void pretend_pdf_writer_missing(bool missing)
{
    pdf_writer_hidden = missing;
}

std::vector<std::string> SovexApp::report_lines() const
{
    const std::shared_ptr<const Report> report = current_report->load();
    if (std::holds_alternative<std::monostate>(*report))
        return {t("no_report")};

    std::vector<std::string> lines {std::string(APP_NAME), t("created_by", {{"vendor", APP_VENDOR}}), {}};
    std::vector<std::string> keys = report_key_lines(*report);
    lines.insert(lines.end(), std::make_move_iterator(keys.begin()), std::make_move_iterator(keys.end()));
    lines.emplace_back();
    lines.push_back(t("activity_log"));
    lines.insert(lines.end(), activity_log.begin(), activity_log.end());
    return lines;
}

// Both exports run at any time, during a run too: they read the last
// completed report, which a worker only ever replaces whole.
void SovexApp::export_txt()
{
    const QString path = dialogs_->save_file_path(this, text("save_report_txt"), QStringLiteral("Text file (*.txt)"),
                                                  QStringLiteral(".txt"));
    if (path.isEmpty())
        return;
    // Built after the dialog, so lines logged while it was open are included.
    save_and_tell(*this, path, report_text_bytes(report_lines()));
}

void SovexApp::export_pdf()
{
    if (!pdf_writer_available()) {
        dialogs_->error(this, text("pdf_unavailable"));
        return;
    }
    const QString path = dialogs_->save_file_path(this, text("save_report_pdf"), QStringLiteral("PDF file (*.pdf)"),
                                                  QStringLiteral(".pdf"));
    if (path.isEmpty())
        return;
    QStringList lines;
    for (const std::string& line : report_lines())
        lines << pdf_line_text(line);
    save_and_tell(*this, path, render_report_pdf(lines));
}

}  // namespace sovex::ui

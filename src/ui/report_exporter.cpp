/*
 * Turns the current report and the activity log into one list of text lines and saves it as a text
 * or PDF file. Both exports take the same path: ask for a file name, build the lines, turn them
 * into bytes, and hand those to one method that writes them and shows the outcome. An empty file
 * name ends an export silently.
 */
#include "ui/report_exporter.hpp"

#include "engine/report_text.hpp"
#include "ui/app_constants.hpp"
#include "ui/dialogs.hpp"
#include "ui/pdf_report.hpp"
#include "ui/qt_text.hpp"
#include "ui/report_export.hpp"

#include <QDir>
#include <QStringList>

#include <iterator>

namespace sovex::ui {

ReportExporter::ReportExporter(const AppState& state, Dialogs& dialogs, bool pdf_writer)
    : state_(state), dialogs_(dialogs), pdf_writer_(pdf_writer)
{
}

std::vector<std::string> ReportExporter::report_lines() const
{
    // This shared pointer keeps the report alive while its lines are built, even if a run puts a
    // new one in its place meanwhile.
    const std::shared_ptr<const Report> report = state_.current_report->load();
    if (std::holds_alternative<std::monostate>(*report))
        return {state_.t("no_report")};

    // The empty third element is a blank line between the heading and the report.
    std::vector<std::string> lines {std::string(APP_NAME), state_.t("created_by", {{"vendor", APP_VENDOR}}), {}};
    std::vector<std::string> keys = report_key_lines(*report);
    lines.insert(lines.end(), std::make_move_iterator(keys.begin()), std::make_move_iterator(keys.end()));
    lines.emplace_back();
    lines.push_back(state_.t("activity_log"));
    lines.insert(lines.end(), state_.activity_log.begin(), state_.activity_log.end());
    return lines;
}

void ReportExporter::save_and_tell(const QString& chosen, const std::optional<QByteArray>& bytes)
{
    // Qt's dialogs give forward slashes; the user reads the path as the system writes it.
    const QString path = QDir::toNativeSeparators(chosen);
    std::optional<QString> failure;
    // Missing bytes come only from the PDF path, since the text path passes a byte array even when
    // it is empty. Both failures read "path: reason", because `save_whole` names the path too.
    if (bytes)
        failure = save_whole(path, *bytes);
    else
        failure = path + QStringLiteral(": the PDF writer failed");
    if (failure) {
        dialogs_.error(parent_, state_.text("report_error", {{"error", utf8(*failure)}}));
        return;
    }
    dialogs_.information(parent_, state_.text("report_saved", {{"path", utf8(path)}}));
}

void ReportExporter::export_txt()
{
    const QString path = dialogs_.save_file_path(parent_, state_.text("save_report_txt"),
                                                 QStringLiteral("Text file (*.txt)"), QStringLiteral(".txt"));
    if (path.isEmpty())
        return;
    // Built after the dialog, so lines logged while it was open are included.
    save_and_tell(path, report_text_bytes(report_lines()));
}

void ReportExporter::export_pdf()
{
    // Checked before the dialog, so nobody picks a name for a file that cannot be written.
    if (!pdf_writer_) {
        dialogs_.error(parent_, state_.text("pdf_unavailable"));
        return;
    }
    const QString path = dialogs_.save_file_path(parent_, state_.text("save_report_pdf"),
                                                 QStringLiteral("PDF file (*.pdf)"), QStringLiteral(".pdf"));
    if (path.isEmpty())
        return;
    QStringList lines;
    // The cut applies to the PDF alone: a line of 150 characters loses its last 40 here but stays
    // whole in the text export.
    for (const std::string& line : report_lines())
        lines << pdf_line_text(line);
    save_and_tell(path, render_report_pdf(lines));
}

}  // namespace sovex::ui

/*
 * Exports the current report and the activity log as a text file or a PDF. Both exports ask for a
 * path first, then build their content from report_lines() and hand the bytes to save_and_tell(),
 * which writes the file and shows the outcome. The PDF adds a summary page from pdf_overview()
 * when there is a report. The report is read from the shared application state when the content is
 * built, not stored here.
 */
#include "ui/report/report_exporter.hpp"

#include "engine/report_text.hpp"
#include "support/format_bytes.hpp"
#include "ui/app/app_constants.hpp"
#include "ui/report/pdf_report.hpp"
#include "ui/report/report_export.hpp"
#include "ui/run/log_pump.hpp"
#include "ui/widgets/qt_text.hpp"
#include "ui/windows/dialogs.hpp"

#include <QDateTime>
#include <QDir>
#include <QStringList>

#include <iterator>

namespace sovex::ui {

ReportExporter::ReportExporter(const AppState& state, const LogPump& log, Dialogs& dialogs, bool pdf_writer)
    : state_(state), log_(log), dialogs_(dialogs), pdf_writer_(pdf_writer)
{
}

// Gives the full report as plain lines, used by both exports: title, key lines, files left by a
// clean, then the log. With no report yet, the result is a single line saying so, without the log.
std::vector<std::string> ReportExporter::report_lines() const
{
    // Holding the shared pointer keeps this report alive while it is read, even if a newer one
    // takes its place in the state.
    const std::shared_ptr<const Report> report = state_.run.current_report().load();
    if (std::holds_alternative<std::monostate>(*report))
        return {state_.t("no_report")};

    // The empty third entry is a blank line between the title lines and the report's own.
    std::vector<std::string> lines {std::string(APP_NAME), state_.t("created_by", {{"vendor", APP_VENDOR}}), {}};
    std::vector<std::string> keys = report_key_lines(*report);
    lines.insert(lines.end(), std::make_move_iterator(keys.begin()), std::make_move_iterator(keys.end()));
    // The files a clean left outlive the activity log, which a later run pushes out.
    if (const auto* clean = std::get_if<CleanReport>(report.get()); clean && !clean->left_files.empty()) {
        lines.emplace_back();
        lines.push_back(state_.t("left_files_title") + ":");
        for (const std::string& line : left_file_lines(*clean))
            lines.push_back("  " + line);
    }
    lines.emplace_back();
    lines.push_back(state_.t("activity_log"));
    lines.insert(lines.end(), log_.history().begin(), log_.history().end());
    return lines;
}

// Shared by the text lines and the PDF overview, which add their own heading and, in the text, an
// indent. An empty list gives no lines unless some files were left unlisted.
std::vector<std::string> ReportExporter::left_file_lines(const CleanReport& report) const
{
    std::vector<std::string> lines;
    // One more than the list, for the closing line that tells how many files were not listed.
    lines.reserve(report.left_files.size() + 1);
    for (const LeftFile& file : report.left_files)
        lines.push_back(state_.t(left_reason_key(file.reason)) + ": " + escape_controls(file.path));
    if (report.left_files_unlisted > 0)
        lines.push_back(state_.t("left_files_more",
                                 {{"count", report.left_files_unlisted}, {"limit", std::uint64_t(LEFT_FILES_LISTED)}}));
    return lines;
}

// Builds the PDF's first page: title and date for any report, then totals and targets for a scan,
// or totals, targets and what was left behind for a clean. export_pdf() calls it only when a
// report exists.
std::vector<PdfLine> ReportExporter::pdf_overview(const QDateTime& now) const
{
    const std::shared_ptr<const Report> report = state_.run.current_report().load();
    std::vector<PdfLine> page;
    const auto add = [&](const std::string& text, bool heading = false) { page.push_back({qs(text), heading}); };
    add(state_.t("pdf_title", {{"app", APP_NAME}}), true);
    add(state_.t("pdf_created", {{"date", utf8(now.toString(QStringLiteral("yyyy-MM-dd HH:mm")))}}));
    if (const auto* scan = std::get_if<ScanReport>(report.get())) {
        add(state_.t("pdf_scan_totals", {{"count", scan->total_files}, {"size", format_bytes(scan->total_size)}}));
        // An empty text is drawn as a blank line, which sets the next heading apart.
        add({});
        add(state_.t("pdf_targets"), true);
        for (const ScanBreakdownEntry& entry : scan->breakdown)
            add(entry.label + ": " + format_bytes(entry.bytes));
    } else if (const auto* clean = std::get_if<CleanReport>(report.get())) {
        add(state_.t("pdf_clean_totals", {{"count", clean->removed_files},
                                          {"size", format_bytes(clean->freed_bytes)},
                                          {"left", clean->skipped_files}}));
        add({});
        add(state_.t("pdf_targets"), true);
        for (const auto& [label, bytes] : clean->breakdown)
            add(label + ": " + format_bytes(bytes));
        add({});
        add(state_.t("pdf_left_heading"), true);
        for (const LeftReasonRow& row : LEFT_REASONS) {
            // `row.count` is a pointer to a member of CleanReport, so one table drives all the
            // reasons. Reasons with a count of zero get no line.
            if (clean->*row.count > 0)
                add(state_.t(row.key) + ": " + std::to_string(clean->*row.count));
        }
        add({});
        if (clean->left_files.empty())
            add(state_.t("left_files_none"));
        for (const std::string& line : left_file_lines(*clean))
            add(line);
    }
    // The report's lines follow from the next page, under the heading they
    // open with (the program's name), so none is drawn here: alone at the
    // foot of this page it would read as an empty section.
    return page;
}

// Ends both exports with exactly one message, an error or a confirmation. `bytes` without a value
// means the PDF could not be rendered; in that case nothing is written and an existing file at the
// path stays as it was.
void ReportExporter::save_and_tell(const QString& chosen, const std::optional<QByteArray>& bytes)
{
    // Qt's dialogs give forward slashes; the user reads the path as the system writes it.
    const QString path = QDir::toNativeSeparators(chosen);
    // Stays empty on success. save_whole() uses the same convention, so its result can be assigned
    // directly.
    std::optional<QString> failure;
    if (bytes)
        failure = save_whole(path, *bytes);
    else
        failure = state_.text("report_pdf_failed", {{"path", utf8(path)}});
    if (failure) {
        // The reason already names the path, both from save_whole() and from the rendering
        // message, so only the reason is passed on.
        dialogs_.error(parent_, state_.text("report_error", {{"error", utf8(*failure)}}));
        return;
    }
    dialogs_.information(parent_, state_.text("report_saved", {{"path", utf8(path)}}));
}

QString ReportExporter::ask_path(std::string_view title, std::string_view type_name, const QString& suffix) const
{
    return dialogs_.save_file_path(parent_, state_.text(title), save_filter(state_.text(type_name), suffix),
                                   suffix, proposed_report_path(QDateTime::currentDateTime(), suffix));
}

void ReportExporter::export_txt()
{
    const QString path = ask_path("save_report_txt", "report_filter_txt", QStringLiteral(".txt"));
    // An empty path means no file was chosen, and the export ends without a message.
    if (path.isEmpty())
        return;
    // Built after the dialog, so lines logged while it was open are included.
    save_and_tell(path, report_text_bytes(report_lines()));
}

void ReportExporter::export_pdf()
{
    // Checked before the dialog, so the user is not asked for a file name that could not be used.
    if (!pdf_writer_) {
        dialogs_.error(parent_, state_.text("pdf_unavailable"));
        return;
    }
    const QString path = ask_path("save_report_pdf", "report_filter_pdf", QStringLiteral(".pdf"));
    if (path.isEmpty())
        return;
    QStringList lines;
    for (const std::string& line : report_lines())
        lines << qs(line);
    // Without a report the overview stays empty. render_report_pdf() then makes no page break
    // after it, and the single "no report" line stands on the first page rather than behind a
    // summary.
    const bool any_report = !std::holds_alternative<std::monostate>(*state_.run.current_report().load());
    save_and_tell(path, render_report_pdf(any_report ? pdf_overview(QDateTime::currentDateTime()) : std::vector<PdfLine> {},
                                          lines));
}

}  // namespace sovex::ui

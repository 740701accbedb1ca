#pragma once

#include "engine/report.hpp"
#include "ui/app/app_state.hpp"
#include "ui/report/pdf_report.hpp"

#include <QByteArray>
#include <QPointer>
#include <QWidget>
#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QDateTime;

namespace sovex::ui {

class Dialogs;
class LogPump;

// The TXT and PDF exports of the current report and the activity history.
// Both run at any time, during a run too: they read the last completed
// report, which a worker only ever replaces whole.
class ReportExporter final {
public:
    // `pdf_writer`: whether this program can write PDF files.
    ReportExporter(const AppState& state, const LogPump& log, Dialogs& dialogs, bool pdf_writer);

    void set_dialog_parent(QWidget* parent) { parent_ = parent; }

    // The report and the history as text lines, without line breaks; a
    // clean's files left come between the two.
    std::vector<std::string> report_lines() const;
    // The PDF's first page: what was done, per target, and what was left and why.
    std::vector<PdfLine> pdf_overview(const QDateTime& now) const;
    // "reason: path" per file a clean left, then the count of those not listed.
    std::vector<std::string> left_file_lines(const CleanReport& report) const;
    void export_txt();
    void export_pdf();

private:
    QString ask_path(std::string_view title, std::string_view type_name, const QString& suffix) const;
    // The confirmation, or the reason when nothing was saved; never both.
    void save_and_tell(const QString& path, const std::optional<QByteArray>& bytes);

    const AppState& state_;
    const LogPump& log_;
    Dialogs& dialogs_;
    const bool pdf_writer_;
    QPointer<QWidget> parent_;
};

}  // namespace sovex::ui

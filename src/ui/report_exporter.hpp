#pragma once

#include "ui/app_state.hpp"

#include <QByteArray>
#include <QPointer>
#include <QWidget>
#include <QString>

#include <optional>
#include <string>
#include <vector>


namespace sovex::ui {

class Dialogs;

// The TXT and PDF exports of the current report and the activity history.
// Both run at any time, during a run too: they read the last completed
// report, which a worker only ever replaces whole.
class ReportExporter final {
public:
    // `pdf_writer`: whether this program can write PDF files.
    ReportExporter(const AppState& state, Dialogs& dialogs, bool pdf_writer);

    void set_dialog_parent(QWidget* parent) { parent_ = parent; }

    // The report and the history as text lines, without line breaks.
    std::vector<std::string> report_lines() const;
    void export_txt();
    void export_pdf();

private:
    // The confirmation, or the reason when nothing was saved; never both.
    void save_and_tell(const QString& path, const std::optional<QByteArray>& bytes);

    const AppState& state_;
    Dialogs& dialogs_;
    const bool pdf_writer_;
    QPointer<QWidget> parent_;
};

}  // namespace sovex::ui

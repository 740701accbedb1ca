#pragma once
// Fakes for the interface tests: a platform whose figures and commands the
// test controls (no real Recycle Bin, command or browser), and dialogs that
// answer from a script instead of waiting for a person.

#include "fake_platform.hpp"
#include "fake_scheduler.hpp"
#include "sandbox.hpp"
#include "ui/app/sovex_app.hpp"
#include "ui/windows/dialogs.hpp"

#include <QString>
#include <QStringList>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sovex::test {

// Answers questions in order from `answers` (then `default_answer`) and
// records every box and dialog.
class FakeDialogs final : public ui::Dialogs {
public:
    std::deque<bool> answers;
    bool default_answer = false;
    QStringList questions;
    QStringList infos;
    QStringList warnings;
    QStringList errors;

    bool question(QWidget*, const QString& message) override;
    void information(QWidget*, const QString& message) override { infos << message; }
    void warning(QWidget*, const QString& message) override { warnings << message; }
    void error(QWidget*, const QString& message) override { errors << message; }
    // The save dialog: what it was asked, and its answer (empty: cancelled).
    struct SaveRequest {
        QString title;
        QString filter;
        QString default_suffix;
        QString proposed;
    };
    std::vector<SaveRequest> save_requests;
    QString save_path;
    std::function<void()> while_saving;  // runs while the save dialog is open

    QString save_file_path(QWidget*, const QString& title, const QString& filter, const QString& default_suffix,
                           const QString& proposed) override;
    // The folder picker and the text box: their answers, in order (then empty).
    std::deque<QString> folders;
    std::deque<QString> texts;
    QString choose_folder(QWidget*, const QString&) override { return next(folders); }
    QString ask_text(QWidget*, const QString&) override { return next(texts); }
    // The list to pick from: what it offered, and its answers in order (then none).
    std::vector<QStringList> offered;
    std::deque<QStringList> picks;
    QStringList choose_items(QWidget*, const QString&, const QStringList& items) override
    {
        offered.push_back(items);
        if (picks.empty())
            return {};
        QStringList answer = picks.front();
        picks.pop_front();
        return answer;
    }

private:
    static QString next(std::deque<QString>& answers)
    {
        if (answers.empty())
            return {};
        QString answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// One application on fakes, with its settings file inside the sandbox.
struct AppRig {
    Sandbox sandbox;
    FakePlatform platform;
    FakeScheduler scheduler {sandbox.write_file("bin/sovex-auto", "program")};
    FakeDialogs dialogs;
    std::unique_ptr<ui::SovexApp> app;

    // Writes the settings file first when `settings_json` is not empty.
    explicit AppRig(const std::string& settings_json = {});
    ~AppRig();

    std::filesystem::path config_path() const { return sandbox.home() / ".sovex_settings.json"; }
    // Waits (processing events) until the run is over and every step has run.
    bool wait_idle(int timeout_ms = 20000);
    // Closes and destroys the application; a run still going on is stopped
    // and its worker joined.
    void destroy_app();
    // A fresh application on these fakes; `answering` null gives Qt's own
    // dialogs, `pdf_writer` false one that cannot write PDF files.
    void make_app(ui::Dialogs* answering, std::optional<bool> pdf_writer = std::nullopt);
    // The wall clock the application reads, in seconds; tests move it.
    std::atomic<double> clock_seconds {1'000'000.0};
    // Timer periods short enough that a test never waits long on them.
    static constexpr int METRICS_MS = 40;
};

}  // namespace sovex::test

// Runs one full cleanup through the application object, as a person would
// after confirming, and reports how the interface thread kept up:
//
//   ui_bench_driver --sections LIST
//
// Prints one JSON object: seconds from the confirmation to idle (busy flag
// off, every step applied), seconds until every log line is in the view,
// the worst lateness
// of a 10 ms timer on the interface thread during that time, the files
// removed, the lines in the log view and the peak resident memory. The
// platform's Recycle Bin, commands and browser are stand-ins that do nothing.
#include "ui/dialogs.hpp"
#include "ui/sovex_app.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class BenchPlatform final : public sovex::platform::Platform {
public:
    const sovex::platform::Platform& real = sovex::platform::real_platform();
    bool is_admin() const override { return real.is_admin(); }
    sovex::platform::DiskUsage get_disk_usage() const override { return real.get_disk_usage(); }
    bool empty_recycle_bin() const override { return true; }
    sovex::platform::MemoryStatus get_memory_status() const override { return real.get_memory_status(); }
    int run_shell_wait(std::string_view) const override { return 0; }
    void start_shell(std::string_view) const override {}
    void open_url(std::string_view) const override {}
    std::filesystem::path env_root(sovex::platform::EnvRoot root) const override { return real.env_root(root); }
    std::filesystem::path temp_dir() const override { return real.temp_dir(); }
    std::filesystem::path home_dir() const override { return real.home_dir(); }
};

// Yes to the confirmation, no to the support page.
class BenchDialogs final : public sovex::ui::Dialogs {
public:
    int asked = 0;
    bool question(QWidget*, const QString&) override { return ++asked == 1; }
    void information(QWidget*, const QString&) override {}
    void warning(QWidget*, const QString&) override {}
    void error(QWidget*, const QString&) override {}
    QString save_file_path(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
};

long peak_kib()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication qt_app(argc, argv);
    sovex::ui::Selection sections;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--sections") {
            std::stringstream list(argv[i + 1]);
            for (std::string code; std::getline(list, code, ',');)
                sections.push_back(code);
        }
    }

    BenchPlatform platform;
    BenchDialogs dialogs;
    sovex::ui::SovexApp app({&platform, &dialogs, std::filesystem::path()});
    app.show();
    if (!QTest::qWaitForWindowExposed(&app))
        return 3;
    QTest::qWait(300);

    // Lateness of a 10 ms tick: how long the interface thread made it wait.
    const int tick_ms = 10;
    QElapsedTimer since_tick;
    qint64 worst_late_ms = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        worst_late_ms = std::max(worst_late_ms, since_tick.elapsed() - tick_ms);
        since_tick.restart();
    });

    QElapsedTimer clock;
    clock.start();
    since_tick.start();
    tick.start(tick_ms);
    app.run_clean_for_sections(sections);
    if (!app.cleaning)
        return 4;
    // Idle: the busy flag is off, which the run's last step does after all
    // the others. The log view may trail by one pump interval.
    while (app.cleaning)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    while (!app.log_queue->empty() || !app.steps_idle())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double log_seconds = double(clock.nsecsElapsed()) / 1e9;
    tick.stop();

    const auto report = app.current_report->load();
    const auto* clean = std::get_if<sovex::CleanReport>(report.get());
    std::printf("{\"seconds\": %.4f, \"log_seconds\": %.4f, \"worst_late_ms\": %lld, \"removed_files\": %llu, \"log_blocks\": %d, "
                "\"peak_kib\": %ld, \"progress\": \"%s\"}\n",
                seconds, log_seconds, static_cast<long long>(worst_late_ms),
                static_cast<unsigned long long>(clean ? clean->removed_files : 0),
                app.log_widget->document()->blockCount(), peak_kib(),
                qPrintable(app.progress_counter_text.get()));
    return clean ? 0 : 5;
}

// Runs one full cleanup through the application object, as a person would
// after confirming, and reports how the interface thread kept up:
//
//   ui_bench_driver --sections LIST
//
// Prints one JSON object: seconds from the confirmation to idle (busy flag
// off, every step applied), seconds until every log line is in the view, the
// worst lateness of a 10 ms timer on the interface thread during that time,
// the CPU seconds of the interface thread and of the run's worker thread, the
// longest a log line waited before reaching the view, the files removed, the
// lines in the log view and the peak resident memory. The platform's Recycle
// Bin, commands and browser are stand-ins that do nothing.
#include "engine/sections.hpp"
#include "ui/app/sovex_app.hpp"
#include "ui/run/run_controller.hpp"
#include "ui/windows/dialogs.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

// The real platform, catalogue included, as sovex-cli uses it, but for what
// would reach beyond the profile: the Recycle Bin, commands and the browser.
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
    std::string dns_flush_command() const override { return real.dns_flush_command(); }
    std::string clipboard_clear_command() const override { return real.clipboard_clear_command(); }
    std::filesystem::path env_root(sovex::platform::EnvRoot root) const override { return real.env_root(root); }
    std::filesystem::path temp_dir() const override { return real.temp_dir(); }
    std::filesystem::path home_dir() const override { return real.home_dir(); }
    std::vector<std::filesystem::path> home_dirs() const override { return real.home_dirs(); }
    sovex::platform::CatalogueKind catalogue_kind() const override { return real.catalogue_kind(); }
    std::filesystem::path system_folder(sovex::platform::SystemFolder folder) const override
    {
        return real.system_folder(folder);
    }
    std::uint32_t user_id() const override { return real.user_id(); }
    bool is_private_folder(const std::filesystem::path& folder) const override
    {
        return real.is_private_folder(folder);
    }
    std::vector<sovex::platform::Browser> running_browsers(
        const std::vector<sovex::platform::BrowserProfile>& profiles) const override
    {
        return real.running_browsers(profiles);
    }
};

// Yes to the confirmation, no to the support page.
class BenchDialogs final : public sovex::ui::Dialogs {
public:
    int asked = 0;
    bool question(QWidget*, const QString&) override { return ++asked == 1; }
    void information(QWidget*, const QString&) override {}
    void warning(QWidget*, const QString&) override {}
    void error(QWidget*, const QString&) override {}
    QString save_file_path(QWidget*, const QString&, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    QString choose_folder(QWidget*, const QString&) override { return {}; }
    QString ask_text(QWidget*, const QString&) override { return {}; }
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

std::string read_line(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// User plus system CPU of one thread, in clock ticks; -1 once it has ended.
long thread_ticks(const std::filesystem::path& task)
{
    const std::string stat = read_line(task / "stat");
    // The name in parentheses may hold spaces: fields count from its end.
    const auto close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    // state(3) ... utime(14) stime(15)
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14)
            utime = std::stol(field);
        if (index == 15)
            stime = std::stol(field);
    }
    return utime + stime;
}

// Follows the CPU time of the thread named `name` from a thread of its own,
// so the reading costs neither the interface thread nor the worker. The last
// reading before the thread ends is kept (ticks of 1/CLK_TCK s).
class ThreadWatch final {
public:
    explicit ThreadWatch(std::string name)
        : watcher_([this, name = std::move(name)](std::stop_token stop) { watch(stop, name); })
    {
    }
    long ticks() const { return ticks_.load(); }
    bool seen() const { return seen_.load(); }

private:
    void watch(const std::stop_token& stop, const std::string& name)
    {
        std::filesystem::path task;
        while (!stop.stop_requested()) {
            if (task.empty()) {
                std::error_code error;
                for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
                    if (read_line(entry.path() / "comm") == name)
                        task = entry.path();
                }
                seen_ = seen_ || !task.empty();
            } else if (const long now = thread_ticks(task); now >= 0) {
                ticks_ = now;
            } else {
                return;  // the driver makes one run: its worker has ended
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::atomic<long> ticks_ {0};
    std::atomic<bool> seen_ {false};
    std::jthread watcher_;
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication qt_app(argc, argv);
    sovex::SectionSet sections;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--sections") {
            std::stringstream list(argv[i + 1]);
            for (std::string code; std::getline(list, code, ',');) {
                const auto section = sovex::section_from_code(code);
                if (!section) {
                    std::fprintf(stderr, "ui_bench_driver: no section %s\n", code.c_str());
                    return 2;
                }
                sections.insert(*section);
            }
        }
    }

    BenchPlatform platform;
    BenchDialogs dialogs;
    sovex::ui::AppServices services;
    services.platform = &platform;
    services.dialogs = &dialogs;
    services.config_path = std::filesystem::path();
    sovex::ui::SovexApp app(services);
    app.window().show();
    if (!QTest::qWaitForWindowExposed(&app.window()))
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

    const std::filesystem::path interface_task = "/proc/self/task/" + std::to_string(::gettid());
    ThreadWatch worker(sovex::ui::RUN_THREAD_NAME);
    const long interface_start = thread_ticks(interface_task);
    QElapsedTimer clock;
    clock.start();
    since_tick.start();
    tick.start(tick_ms);
    app.runs().run_clean_for_sections(sections);
    if (!app.state().run_active.get())
        return 4;
    // Idle: the busy flag is off, which the run's last step does after all
    // the others, having moved the last log lines into the view.
    // No time limit: with one, processEvents returns at once when nothing
    // waits and the loop would spin on the interface thread it measures.
    while (app.state().run_active.get())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    while (!app.log().queue()->empty() || !app.runs().steps_idle())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double log_seconds = double(clock.nsecsElapsed()) / 1e9;
    tick.stop();
    const long interface_ticks = thread_ticks(interface_task) - interface_start;
    // The watcher reads every 5 ms: let it see the worker's last figure.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double tick_seconds = 1.0 / double(::sysconf(_SC_CLK_TCK));

    const auto report = app.state().current_report->load();
    const auto* clean = std::get_if<sovex::CleanReport>(report.get());
    const QTextDocument* log = app.window().log_widget()->document();
    const double wait_ms = std::chrono::duration<double, std::milli>(app.log().worst_wait()).count();
    std::printf("{\"seconds\": %.4f, \"log_seconds\": %.4f, \"worst_late_ms\": %lld, \"removed_files\": %llu, "
                "\"log_blocks\": %d, \"last_log_line\": \"%s\", \"log_wait_ms\": %.1f, \"interface_cpu\": %.3f, "
                "\"worker_cpu\": %.3f, \"worker_seen\": %s, \"peak_kib\": %ld, \"progress\": \"%s\"}\n",
                seconds, log_seconds, static_cast<long long>(worst_late_ms),
                static_cast<unsigned long long>(clean ? clean->removed_files : 0), log->blockCount(),
                qPrintable(log->lastBlock().text().left(60).replace(QLatin1Char('"'), QLatin1Char('\''))),
                wait_ms, double(interface_ticks) * tick_seconds, double(worker.ticks()) * tick_seconds,
                worker.seen() ? "true" : "false", peak_kib(),
                qPrintable(app.state().progress_counter_text.get()));
    return clean ? 0 : 5;
}

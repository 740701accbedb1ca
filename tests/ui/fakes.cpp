#include "fakes.hpp"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <chrono>
#include <thread>

namespace sovex::test {

std::vector<std::string> FakePlatform::opened_urls() const
{
    std::lock_guard lock(mutex_);
    return urls_;
}

std::vector<std::string> FakePlatform::commands() const
{
    std::lock_guard lock(mutex_);
    return commands_;
}

platform::DiskUsage FakePlatform::get_disk_usage() const
{
    ++disk_queries;
    if (disk_fails)
        throw platform::PlatformError("disk query refused");
    return {disk_total, disk_total - disk_free, disk_free};
}

bool FakePlatform::empty_recycle_bin() const
{
    ++recycle_calls;
    while (hold_recycle)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return true;
}

platform::MemoryStatus FakePlatform::get_memory_status() const
{
    return {memory_used, memory_total, memory_load};
}

int FakePlatform::run_shell_wait(std::string_view command_line) const
{
    std::lock_guard lock(mutex_);
    commands_.emplace_back(command_line);
    return 0;
}

void FakePlatform::start_shell(std::string_view command_line) const
{
    if (!start_shell_error.empty())
        throw platform::PlatformError(start_shell_error);
    std::lock_guard lock(mutex_);
    commands_.emplace_back(command_line);
}

void FakePlatform::open_url(std::string_view url) const
{
    {
        std::lock_guard lock(mutex_);
        urls_.emplace_back(url);
    }
    if (!open_url_error.empty())
        throw platform::PlatformError(open_url_error);
}

std::filesystem::path FakePlatform::env_root(platform::EnvRoot root) const
{
    return platform::real_platform().env_root(root);
}

std::filesystem::path FakePlatform::temp_dir() const
{
    return platform::real_platform().temp_dir();
}

std::filesystem::path FakePlatform::home_dir() const
{
    return platform::real_platform().home_dir();
}

bool FakeDialogs::question(QWidget*, const QString& message)
{
    questions << message;
    if (answers.empty())
        return default_answer;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

QString FakeDialogs::save_file_path(QWidget*, const QString& title, const QString& filter,
                                   const QString& default_suffix)
{
    save_requests.push_back({title, filter, default_suffix});
    if (while_saving)
        while_saving();
    return save_path;
}

AppRig::AppRig(const std::string& settings_json)
{
    if (!settings_json.empty())
        sandbox.write_file("home/.sovex_settings.json", settings_json);
    make_app(&dialogs);
}

void AppRig::make_app(ui::Dialogs* answering, std::optional<bool> pdf_writer)
{
    ui::AppServices services;
    services.platform = &platform;
    services.dialogs = answering;
    services.config_path = config_path();
    services.clock = [this] { return clock_seconds.load(); };
    services.timings = {LOG_PUMP_MS, METRICS_MS};
    services.pdf_writer = pdf_writer;
    app = std::make_unique<ui::SovexApp>(std::move(services));
}

AppRig::~AppRig()
{
    destroy_app();
}

bool AppRig::wait_idle(int timeout_ms)
{
    QDeadlineTimer deadline(timeout_ms);
    while (!deadline.hasExpired()) {
        if (app && app->idle())
            return true;
        QTest::qWait(1);
    }
    return false;
}

void AppRig::destroy_app()
{
    // A held step would keep the worker, and so the close, waiting.
    platform.hold_recycle = false;
    if (app) {
        app->window().close();
        app.reset();
    }
}

}  // namespace sovex::test

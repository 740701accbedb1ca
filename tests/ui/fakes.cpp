/*
 * Plays back scripted dialog answers and runs an application on the rig's own fakes, which it
 * reaches through raw pointers and so must not outlive.
 */
#include "fakes.hpp"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <chrono>
#include <thread>

namespace sovex::test {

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
                                   const QString& default_suffix, const QString& proposed)
{
    save_requests.push_back({title, filter, default_suffix, proposed});
    // The request is already recorded and save_path is read only afterwards, so the hook can still
    // change the answer.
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
    services.scheduler = &scheduler;
    services.dialogs = answering;
    services.config_path = config_path();
    services.clock = [this] { return clock_seconds.load(); };
    services.timings = {METRICS_MS};
    services.pdf_writer = pdf_writer;
    // An earlier application is destroyed only after the new one is built; call destroy_app first
    // if they must not overlap.
    app = std::make_unique<ui::SovexApp>(std::move(services));
}

AppRig::~AppRig()
{
    // clock_seconds is declared after app, so member destruction alone would end it while the
    // application's clock could still read it.
    destroy_app();
}

bool AppRig::wait_idle(int timeout_ms)
{
    QDeadlineTimer deadline(timeout_ms);
    while (!deadline.hasExpired()) {
        if (app && app->idle())
            return true;
        // Runs the event loop between checks, so that posted steps can advance.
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

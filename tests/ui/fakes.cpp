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
    app = std::make_unique<ui::SovexApp>(ui::AppServices {&platform, &dialogs, config_path()});
}

AppRig::~AppRig()
{
    destroy_app();
}

bool AppRig::wait_idle(int timeout_ms)
{
    QDeadlineTimer deadline(timeout_ms);
    while (!deadline.hasExpired()) {
        if (app && !app->cleaning && app->steps_idle() && ui::SovexApp::running_workers() == 0)
            return true;
        QTest::qWait(5);
    }
    return false;
}

bool AppRig::destroy_app(int timeout_ms)
{
    if (app) {
        app->close();
        app.reset();
    }
    platform.hold_recycle = false;
    QDeadlineTimer deadline(timeout_ms);
    while (ui::SovexApp::running_workers() > 0) {
        if (deadline.hasExpired())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace sovex::test

#include "ui/sovex_app.hpp"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    QApplication qt_app(argc, argv);
    int status = 0;
    {
        sovex::ui::SovexApp app;
        QObject::connect(&app, &sovex::ui::SovexApp::closed, &qt_app, &QCoreApplication::quit);
        app.show();
        status = QApplication::exec();
    }
    // A run still going on when the window closed is not waited for: end the
    // process here, before static objects it may use are destroyed.
    if (sovex::ui::SovexApp::running_workers() > 0) {
        std::fflush(nullptr);
        std::quick_exit(status);
    }
    return status;
}

#include "ui/app/sovex_app.hpp"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication qt_app(argc, argv);
    // Closing the window stops a run and waits for its worker before the
    // application object, and everything the worker shares, goes away.
    sovex::ui::SovexApp app;
    QObject::connect(&app, &sovex::ui::SovexApp::closed, &qt_app, &QCoreApplication::quit);
    app.window().show();
    return QApplication::exec();
}

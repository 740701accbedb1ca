#include "ui/wheel.hpp"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <utility>

namespace sovex::ui {

int wheel_steps(int delta, int button)
{
    if (delta != 0)
        return -static_cast<int>(static_cast<double>(delta) / 120.0);
    if (button == 4)
        return -1;
    if (button == 5)
        return 1;
    return 0;
}

WheelRouter::WheelRouter(QObject* parent) : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

WheelRouter::~WheelRouter()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

void WheelRouter::set_handler(std::function<void(int)> handler)
{
    handler_ = std::move(handler);
}

bool WheelRouter::eventFilter(QObject* watched, QEvent* event)
{
    // Qt reports the X11 wheel buttons 4 and 5 as wheel events, so only the
    // delta is ever seen here; wheel_steps keeps the button rule regardless.
    if (event->type() == QEvent::Wheel && watched->isWindowType() && handler_) {
        const int steps = wheel_steps(static_cast<QWheelEvent*>(event)->angleDelta().y());
        if (steps != 0)
            handler_(steps);
    }
    return false;
}

}  // namespace sovex::ui

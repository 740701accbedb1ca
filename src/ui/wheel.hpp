#pragma once

#include <QObject>

#include <functional>

namespace sovex::ui {

// Scroll steps of one wheel event: whole notches of 120, negative upwards;
// without a delta, pointer button 4 is one step up and 5 one step down.
int wheel_steps(int delta, int button = 0);

// Installed on the application so a wheel turn over any window of the
// program, secondary windows included, also scrolls the main body. It looks
// at each event once, as it reaches the window, before the widgets see it.
class WheelRouter final : public QObject {
    Q_OBJECT
public:
    explicit WheelRouter(QObject* parent = nullptr);
    ~WheelRouter() override;

    // Replaced whenever the main window is rebuilt.
    void set_handler(std::function<void(int steps)> handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(int)> handler_;
};

}  // namespace sovex::ui

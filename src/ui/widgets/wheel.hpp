#pragma once

#include <QPoint>

namespace sovex::ui {

// Turns the wheel events of one scrolling view into whole pixels, keeping
// the fraction left over for the next event: a touchpad or a fine wheel
// sends many deltas smaller than a notch, which together scroll as far as
// the notches they add up to.
class WheelAccumulator final {
public:
    // Pixels to move, positive downwards, for one event's vertical delta:
    // the device's own pixels when it reports them, else the angle, 120 of
    // which are one notch of `notch_pixels`. A turn the other way drops what
    // was kept.
    int take(QPoint angle_delta, QPoint pixel_delta, int notch_pixels);

private:
    double rest_ = 0.0;
};

}  // namespace sovex::ui

#include "ui/widgets/wheel.hpp"

#include <cmath>

namespace sovex::ui {

int WheelAccumulator::take(QPoint angle_delta, QPoint pixel_delta, int notch_pixels)
{
    // Upwards on the wheel is positive in Qt, upwards in a view is negative.
    double pixels = 0.0;
    if (pixel_delta.y() != 0)
        pixels = -double(pixel_delta.y());
    else
        pixels = -double(angle_delta.y()) / 120.0 * double(notch_pixels);
    if (pixels == 0.0)
        return 0;
    if ((pixels < 0) != (rest_ < 0))
        rest_ = 0.0;
    rest_ += pixels;
    const double whole = std::trunc(rest_);
    rest_ -= whole;
    return int(whole);
}

}  // namespace sovex::ui

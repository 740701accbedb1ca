#include "ui/bound_value.hpp"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <memory>

namespace sovex::ui {

namespace {

// Shows a value's latest state once per pass of the event loop: a run may
// change a value thousands of times a second, the screen needs it once per
// frame. Every change still reaches the value itself at once.
template <typename Show>
void follow(const BoundSignal& value, QWidget* widget, Show show)
{
    show();
    auto pending = std::make_shared<bool>(false);
    QObject::connect(&value, &BoundSignal::changed, widget, [widget, pending, show] {
        if (*pending)
            return;
        *pending = true;
        QMetaObject::invokeMethod(
            widget,
            [pending, show] {
                *pending = false;
                show();
            },
            Qt::QueuedConnection);
    });
}

}  // namespace

void bind_label(QLabel* label, const BoundText& value)
{
    follow(value, label, [label, &value] { label->setText(value.get()); });
}

void bind_progress(QProgressBar* bar, const BoundNumber& value)
{
    follow(value, bar, [bar, &value] {
        const auto clamped = std::clamp<std::int64_t>(value.get(), bar->minimum(), bar->maximum());
        bar->setValue(static_cast<int>(clamped));
    });
}

void bind_enabled(QWidget* widget, const BoundFlag& value)
{
    follow(value, widget, [widget, &value] { widget->setEnabled(value.get()); });
}

void bind_check_box(QCheckBox* box, BoundFlag& value)
{
    box->setChecked(value.get());
    QObject::connect(&value, &BoundSignal::changed, box, [box, &value] { box->setChecked(value.get()); });
    QObject::connect(box, &QCheckBox::toggled, &value, [&value](bool checked) { value.set(checked); });
}

}  // namespace sovex::ui

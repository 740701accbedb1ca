/*
 * Connects Qt widgets to observable values. Labels, bars and enabled states go through follow,
 * which merges bursts of changes; check boxes are connected directly, in both directions. The
 * callbacks keep a reference to the value, so it must outlive the widget.
 */
#include "ui/widgets/bound_value.hpp"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <utility>

namespace sovex::ui {

void bind_label(QLabel* label, const BoundText& value)
{
    follow(value, label, [label, &value] { label->setText(value.get()); });
}

void bind_progress(QProgressBar* bar, const BoundNumber& value)
{
    follow(value, bar, [bar, &value] {
        // In a range of 0 to 100, 130 shows as 100. Clamping before the cast also keeps a large
        // 64-bit value from being cut to int.
        const auto clamped = std::clamp<std::int64_t>(value.get(), bar->minimum(), bar->maximum());
        bar->setValue(static_cast<int>(clamped));
    });
}

void bind_enabled(QWidget* widget, const BoundFlag& value)
{
    follow(value, widget, [widget, &value] { widget->setEnabled(value.get()); });
}

void bind_enabled(QAction* action, const BoundFlag& value)
{
    follow(value, action, [action, &value] { action->setEnabled(value.get()); });
}

void bind_check_box(QCheckBox* box, BoundFlag& value)
{
    bind_check_box(box, std::as_const(value), [&value](bool checked) { value.set(checked); });
}

void bind_check_box(QCheckBox* box, const BoundFlag& value, std::function<void(bool)> set)
{
    // Set before connecting, so the initial state does not call `set`.
    box->setChecked(value.get());
    // The two directions cannot loop: setChecked emits toggled only when the state really changes.
    QObject::connect(&value, &BoundSignal::changed, box, [box, &value] { box->setChecked(value.get()); });
    QObject::connect(box, &QCheckBox::toggled, &value, std::move(set));
}

}  // namespace sovex::ui

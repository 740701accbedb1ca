#include "ui/bound_value.hpp"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

namespace sovex::ui {

void bind_label(QLabel* label, const BoundText& value)
{
    label->setText(value.get());
    QObject::connect(&value, &BoundSignal::changed, label, [label, &value] { label->setText(value.get()); });
}

void bind_progress(QProgressBar* bar, const BoundNumber& value)
{
    const auto show = [bar, &value] {
        const auto clamped = std::clamp<std::int64_t>(value.get(), bar->minimum(), bar->maximum());
        bar->setValue(static_cast<int>(clamped));
    };
    show();
    QObject::connect(&value, &BoundSignal::changed, bar, show);
}

void bind_check_box(QCheckBox* box, BoundFlag& value)
{
    box->setChecked(value.get());
    QObject::connect(&value, &BoundSignal::changed, box, [box, &value] { box->setChecked(value.get()); });
    QObject::connect(box, &QCheckBox::toggled, &value, [&value](bool checked) { value.set(checked); });
}

}  // namespace sovex::ui

#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QProgressBar;
class QWidget;

namespace sovex::ui {

// Carries the change notification; the typed values below derive from it
// because moc does not handle class templates.
class BoundSignal : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void changed();
};

// An observable value owned by the application object. Widgets bind to it
// and follow each change; it outlives them, so widgets rebuilt after a
// language switch bind to the same value. Interface thread only.
template <typename T>
class BoundValue final : public BoundSignal {
public:
    explicit BoundValue(T initial = T {}) : value_(std::move(initial)) {}

    const T& get() const { return value_; }
    void set(T value)
    {
        if (value == value_)
            return;
        value_ = std::move(value);
        Q_EMIT changed();
    }

private:
    T value_;
};

using BoundText = BoundValue<QString>;
using BoundNumber = BoundValue<std::int64_t>;
using BoundFlag = BoundValue<bool>;
using BoundStrings = BoundValue<std::vector<std::string>>;

// Calls `show` now, then once per pass of the event loop in which `value`
// changed, while `receiver` lives: a run may change a value thousands of
// times a second, the screen needs it once per frame.
template <typename Show>
void follow(const BoundSignal& value, QObject* receiver, Show show)
{
    show();
    auto pending = std::make_shared<bool>(false);
    QObject::connect(&value, &BoundSignal::changed, receiver, [receiver, pending, show] {
        if (*pending)
            return;
        *pending = true;
        QMetaObject::invokeMethod(
            receiver,
            [pending, show] {
                *pending = false;
                show();
            },
            Qt::QueuedConnection);
    });
}

// Each binding lives as long as the widget; the value stays. A bound widget
// shows the value at once, then its latest state after each pass of the
// event loop in which it changed (before the next paint).
void bind_label(QLabel* label, const BoundText& value);
// The bar shows the value clamped to its range (a percentage may pass 100).
void bind_progress(QProgressBar* bar, const BoundNumber& value);
// The widget takes input only while the value is true.
void bind_enabled(QWidget* widget, const BoundFlag& value);
void bind_enabled(QAction* action, const BoundFlag& value);
// Both ways: ticking the box sets the value, setting the value ticks the box.
void bind_check_box(QCheckBox* box, BoundFlag& value);
// The same for a value its owner writes: ticking the box calls `set`.
void bind_check_box(QCheckBox* box, const BoundFlag& value, std::function<void(bool)> set);

}  // namespace sovex::ui

#include "ui/widgets/grid_helpers.hpp"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

#include <utility>

namespace sovex::ui {

namespace {

Qt::Alignment alignment_of(Sticky sticky)
{
    switch (sticky) {
    case Sticky::left: return Qt::AlignLeft | Qt::AlignVCenter;
    case Sticky::right: return Qt::AlignRight | Qt::AlignVCenter;
    case Sticky::top_left: return Qt::AlignLeft | Qt::AlignTop;
    case Sticky::bottom_left: return Qt::AlignLeft | Qt::AlignBottom;
    case Sticky::fill_x: return Qt::AlignVCenter;
    case Sticky::top: return Qt::AlignTop;
    case Sticky::fill: return {};
    }
    return {};
}

bool is_zero(const Pad& pad)
{
    return pad.left == 0 && pad.top == 0 && pad.right == 0 && pad.bottom == 0;
}

}  // namespace

void place(QGridLayout* grid, QWidget* widget, Cell cell, Sticky sticky, Pad pad)
{
    if (is_zero(pad)) {
        grid->addWidget(widget, cell.row, cell.column, cell.row_span, cell.column_span, alignment_of(sticky));
        return;
    }
    auto* holder = new QWidget;
    auto* inner = new QGridLayout(holder);
    inner->setContentsMargins(pad.left, pad.top, pad.right, pad.bottom);
    inner->setSpacing(0);
    inner->addWidget(widget, 0, 0, alignment_of(sticky));
    // The holder takes the whole cell, so the widget lands where it would
    // have without one; a widget that keeps its natural size leaves the rest.
    grid->addWidget(holder, cell.row, cell.column, cell.row_span, cell.column_span);
    holder->setSizePolicy(widget->sizePolicy());
}

QFrame* make_region(QWidget* parent, const QString& name, Background background, Pad margin)
{
    auto* region = new QFrame(parent);
    region->setObjectName(name);
    set_background(region, background);
    auto* grid = new QGridLayout(region);
    grid->setContentsMargins(margin.left, margin.top, margin.right, margin.bottom);
    grid->setSpacing(0);
    return region;
}

QGridLayout* grid_of(QFrame* region)
{
    return static_cast<QGridLayout*>(region->layout());
}

namespace {

// Always exactly as wide as the scroll area's viewport, as tall as its
// content needs at that width.
class FittingRegion final : public QFrame {
public:
    using QFrame::QFrame;
    // With wrapping labels the scroll area asks for the height at the
    // viewport's width; the minimum would be measured at the narrowest width.
    QSize minimumSizeHint() const override
    {
        return {0, layout()->hasHeightForWidth() ? 0 : QFrame::minimumSizeHint().height()};
    }
    // The region scrolls only when its content cannot shrink to the area:
    // what may give up height (the activity log) does so before anything scrolls.
    int heightForWidth(int width) const override { return layout()->minimumHeightForWidth(width); }
};

}  // namespace

QFrame* make_scrolling_region(QScrollArea* area, const QString& name, Background background, Pad margin)
{
    auto* region = new FittingRegion;
    region->setObjectName(name);
    set_background(region, background);
    auto* grid = new QGridLayout(region);
    grid->setContentsMargins(margin.left, margin.top, margin.right, margin.bottom);
    grid->setSpacing(0);
    set_background(area, background);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    set_background(area->viewport(), background);
    area->setWidget(region);
    return region;
}

void resize_within_screen(QWidget* window, QSize wanted)
{
    if (const QScreen* screen = window->screen()) {
        // availableGeometry leaves out the task bar; the frame and title bar are not the window's.
        constexpr int FRAME_ALLOWANCE = 40;
        const QSize room = screen->availableGeometry().size() - QSize(FRAME_ALLOWANCE / 2, FRAME_ALLOWANCE);
        wanted = wanted.boundedTo(room);
    }
    window->resize(wanted.expandedTo(window->minimumSize()));
}

QLabel* make_label(const QString& text, Foreground colour, const QFont& font)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    set_foreground(label, colour);
    label->setFont(font);
    return label;
}

namespace {

// Outside a dialog Qt presses a focused button with Space only; Enter and
// the keypad's Enter press it too, as users expect from every button.
class EnterPresses final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat())
            return false;
        static_cast<QPushButton*>(watched)->click();
        return true;
    }
};

}  // namespace

QPushButton* make_button(const QString& text, QLatin1StringView style, std::function<void()> action)
{
    auto* button = new QPushButton(text);
    set_widget_style(button, style);
    button->setCursor(Qt::PointingHandCursor);
    button->installEventFilter(new EnterPresses(button));
    QObject::connect(button, &QPushButton::clicked, button, [action = std::move(action)] { action(); });
    return button;
}

}  // namespace sovex::ui

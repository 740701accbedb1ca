/*
 * Supplies the program's Qt style: Fusion, with the check box field, the down arrow and the combo
 * box painted here and the rest left to the base style. The painting works from the style option's
 * rectangle and state flags, and each routine saves and restores the painter so its pens and
 * brushes do not leak into later drawing. control_style() hands out one shared instance.
 */
#include "ui/widgets/control_style.hpp"

#include "ui/widgets/palette.hpp"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>

namespace sovex::ui {

namespace {

// The edge of a Ghost.TButton.
const QColor EDGE(0x2b, 0x50, 0x78);

class ControlStyle final : public QProxyStyle {
public:
    ControlStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        // The two cases return without calling the base class; otherwise Fusion's version would be
        // painted as well.
        switch (element) {
        case PE_IndicatorCheckBox: draw_tick_field(option, painter); return;
        case PE_IndicatorArrowDown: draw_arrow(option, painter); return;
        default: QProxyStyle::drawPrimitive(element, option, painter, widget); return;
        }
    }

    // The list's frame like a Ghost.TButton, its edge lit under the pointer or with the focus.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        if (control != CC_ComboBox) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const bool lit = option->state & (State_MouseOver | State_HasFocus);
        // Only the frame and the arrow are painted here; Qt draws the chosen text in a separate
        // step afterwards.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(lit ? color_of(ACCENT) : EDGE, 1));
        painter->setBrush(color_of(PANEL_BG));
        painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter->restore();
        // The option passed in is const, so the arrow gets a copy whose rectangle is narrowed to
        // the arrow's part of the control.
        QStyleOption arrow(*option);
        arrow.rect = subControlRect(CC_ComboBox, option, SC_ComboBoxArrow, widget);
        draw_arrow(&arrow, painter);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override
    {
        // For the text field only the left edge then moves: 100 wide becomes 94, with the right
        // edge in place.
        QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
        // Text off the rounded edge, as in a button.
        if (control == CC_ComboBox && part == SC_ComboBoxEditField)
            rect.adjust(6, 0, 0, 0);
        return rect;
    }

private:
    // A box that cannot be changed now shows its tick muted, as its text is.
    static QColor mark_colour(const QStyleOption* option)
    {
        return color_of(option->state & State_Enabled ? ACCENT_ALT : MUTED);
    }

    static void draw_tick_field(const QStyleOption* option, QPainter* painter)
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF field = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        painter->setPen(QPen(EDGE, 1));
        painter->setBrush(color_of(WINDOW_BG));
        painter->drawRoundedRect(field, 2, 2);
        if (option->state & State_On) {
            // Turns fractions of the field into painter coordinates, so the tick scales with the
            // box. In a field 16 wide and high, (0.42, 0.72) lies 6.72 right of and 11.52 below
            // the top left corner.
            const auto at = [&field](double x, double y) {
                return QPointF(field.left() + field.width() * x, field.top() + field.height() * y);
            };
            QPainterPath tick(at(0.22, 0.52));
            tick.lineTo(at(0.42, 0.72));
            tick.lineTo(at(0.78, 0.28));
            painter->setPen(QPen(mark_colour(option), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->setBrush(Qt::NoBrush);
            painter->drawPath(tick);
        } else if (option->state & State_NoChange) {
            // Partly ticked (a tree row with some of its files): a bar.
            const QRectF bar(field.left() + field.width() * 0.25, field.center().y() - 1, field.width() * 0.5, 2);
            painter->setPen(Qt::NoPen);
            painter->setBrush(mark_colour(option));
            painter->drawRect(bar);
        }
        painter->restore();
    }

    // The triangle has a fixed size, 10 wide and 6 high, whatever the rectangle; only its centre
    // is used. Around (10, 10) the corners are (5, 7.5), (15, 7.5) and (10, 13.5).
    static void draw_arrow(const QStyleOption* option, QPainter* painter)
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(option->rect).center();
        const QPointF corners[] = {centre + QPointF(-5, -2.5), centre + QPointF(5, -2.5), centre + QPointF(0, 3.5)};
        painter->setPen(Qt::NoPen);
        painter->setBrush(color_of(TEXT));
        painter->drawPolygon(corners, 3);
        painter->restore();
    }
};

}  // namespace

QStyle* control_style()
{
    // The application deletes the style as its child, and the QPointer then turns null, so a later
    // call makes a new one instead of returning a dangling pointer. The application object must
    // exist before the first call, or the style has no owner.
    static QPointer<QStyle> style;
    if (!style) {
        style = new ControlStyle;
        style->setParent(qApp);
    }
    return style;
}

}  // namespace sovex::ui

/*
 * Keeps two flags, hover and selection, and paints a radio button from them. The base class sets
 * the flags from mouse events and calls the virtual ClearGroup before selecting itself; the radio
 * button overrides that to deselect its group. Geometry is computed from the current size, font
 * and LedSize at each paint, so there is no stored layout to refresh.
 */
#include "controls/QuorButton.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/StoreIfChanged.h"

namespace show {

TQuorButton::TQuorButton(QWidget* parent) : QWidget(parent) {}

void TQuorButton::enterEvent(QEnterEvent* event)
{
    if (!MouseInside) {
        MouseInside = true;
        update();
    }
    QWidget::enterEvent(event);
}

void TQuorButton::leaveEvent(QEvent* event)
{
    if (MouseInside) {
        MouseInside = false;
        update();
    }
    QWidget::leaveEvent(event);
}

void TQuorButton::mousePressEvent(QMouseEvent* event)
{
    // Selection happens on the press; the click follows on the release.
    if (event->button() == Qt::LeftButton && !Focuse) {
        // ClearGroup has to come first: the radio button's version also clears this button, so the
        // reverse order would leave nothing selected.
        ClearGroup();
        Focuse = true;
        update();
    }
    QWidget::mousePressEvent(event);
}

void TQuorButton::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // Qt sends the release to the widget that took the press, so the rectangle test drops a press
    // dragged off the control. A button already selected still clicks.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick) OnClick();
}

TQuorRadioButton::TQuorRadioButton(QWidget* parent) : TQuorButton(parent) {}

void TQuorRadioButton::SetLedSize(std::int32_t size)
{
    if (StoreIfChanged(LedSize, size)) update();
}

void TQuorRadioButton::SetActiveColor(const QColor& color)
{
    if (StoreIfChanged(ActiveColor, color)) update();
}

void TQuorRadioButton::SetNormalColor(const QColor& color)
{
    if (StoreIfChanged(NormalColor, color)) update();
}

void TQuorRadioButton::SetCaption(const QString& caption)
{
    if (StoreIfChanged(Caption, caption)) update();
}

void TQuorRadioButton::SetCaptionFont(const QFont& font)
{
    setFont(font);
    update();
}

void TQuorRadioButton::SetFocuse(bool focuse)
{
    if (focuse == Focuse) return;
    // Runs when deselecting too; the assignment after it decides this button's final state.
    // OnClick is not called.
    ClearGroup();
    Focuse = focuse;
    update();
}

void TQuorRadioButton::ClearGroup()
{
    TQuorButton::ClearGroup();
    if (parentWidget() == nullptr) return;
    for (QObject* child : parentWidget()->children()) {
        auto* button = dynamic_cast<TQuorRadioButton*>(child);
        // This button is not excluded, and index 0 is a group like the others.
        if (button != nullptr && button->GroupIndex == GroupIndex && button->Focuse) {
            button->Focuse = false;  // directly: nothing cascades
            button->update();
        }
    }
}

QRect TQuorRadioButton::LedRing() const
{
    // At 120 by 21 with LedSize 11 the ring is at (109, 5) and ends in the last column, 119.
    return QRect(width() - LedSize, (height() - LedSize) / 2, LedSize, LedSize);
}

QRect TQuorRadioButton::LedLight() const { return LedRing().adjusted(2, 2, -2, -2); }

QRect TQuorRadioButton::CaptionRect() const
{
    const int th = fontMetrics().height();
    const int y = (height() - th) / 2;
    // Corners are inclusive: at width 120 and LedSize 11 the caption ends at column 98, ten pixels
    // short of the ring.
    return QRect(QPoint(0, y), QPoint(width() - LedSize - 10 - 1, y + th - 1));
}

void TQuorRadioButton::paintEvent(QPaintEvent*)
{
    if (!isVisible()) return;
    QPainter painter(this);
    const int h = height();
    if (Focuse) {  // the bracket, open towards the LED
        // At width 120 and LedSize 11 this is column 113, above the ring's middle. The ring is
        // painted later and covers the bracket where they meet.
        const int x = BracketEnd();
        painter.setPen(ActiveColor);
        painter.drawLine(x, 0, 0, 0);
        painter.drawLine(0, 0, 0, h - 1);
        painter.drawLine(0, h - 1, x, h - 1);
    }
    // An ellipse inside a rectangle of n pixels covers exactly those pixels.
    const auto ellipse = [&](const QRect& r, const QColor& pen, const QColor& fill) {
        painter.setPen(pen);
        painter.setBrush(fill);
        // The one-pixel pen is centred on the path, hence the half-pixel inset: 11 pixels from 109
        // make a path from 109.5 to 119.5.
        painter.drawEllipse(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 1, r.height() - 1));
        painter.setBrush(Qt::NoBrush);
    };
    ellipse(LedRing(), NormalColor, Qt::white);  // the ring is filled white
    if (Focuse) ellipse(LedLight(), ActiveColor, ActiveColor);

    // The hover colour is for unselected buttons; a selected one keeps the normal text colour.
    const QColor text = !Focuse && MouseInside ? ActiveColor : palette().color(QPalette::WindowText);
    painter.setPen(text);
    QFont crisp = font();  // solid colours, like the LED and the bracket
    crisp.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(crisp);
    // Set after the bracket and LED are drawn, since both reach outside the caption's rectangle.
    painter.setClipRect(CaptionRect());
    painter.drawText(CaptionRect(), Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, Caption);
}

}  // namespace show

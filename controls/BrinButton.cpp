/*
 * Turns mouse events and property changes into a face and a border look, which painting then
 * reads. The event handlers pick the look through UpdateState and request a repaint; paintEvent
 * replaces it with a fixed look while the button is checked, then lays out the contents and draws
 * face, picture, caption and border in that order. Checking a button in a positive group unchecks
 * its siblings. OnClick runs on a left release inside the button, not on SetChecked.
 */
#include "controls/BrinButton.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "toolkit/PackageColor.h"
#include "platform/StoreIfChanged.h"

namespace show {

namespace {
// The face and border of each style for each mouse event.
struct TLook {
    TFaceState Face;
    TBorderState Border;
};
// Rows follow TButtonStyle and columns TButtonMouseEvent by numeric value, so reordering either
// enum breaks the lookup. Flat3D, the third row, is raised under the mouse and drops back to an
// outline on Leave.
constexpr TLook StateTable[3][4] = {
    // Enter, Leave, Down, Up
    {{TFaceState::Light, TBorderState::Raised}, {TFaceState::Plain, TBorderState::Raised},
     {TFaceState::Dark, TBorderState::Sunken}, {TFaceState::Light, TBorderState::Raised}},
    {{TFaceState::Light, TBorderState::Outline}, {TFaceState::Plain, TBorderState::Outline},
     {TFaceState::Dark, TBorderState::Outline}, {TFaceState::Light, TBorderState::Outline}},
    {{TFaceState::Light, TBorderState::Raised}, {TFaceState::Plain, TBorderState::Outline},
     {TFaceState::Dark, TBorderState::Sunken}, {TFaceState::Light, TBorderState::Raised}},
};

// As a float, 1.15 is slightly too small, which shows after truncation: 20 gives 22, not 23.
constexpr double LightFactor = static_cast<double>(1.15f);
constexpr double DarkFactor = static_cast<double>(0.85f);

// Truncates before clamping: 235 lightened is about 270.2 and becomes 255; darkened it is about
// 199.75 and becomes 199.
int Scaled(int component, double factor) { return std::clamp(static_cast<int>(component * factor), 0, 255); }

int Half(int x) { return x / 2; }  // callers pass differences of zero or more; a negative one centres as well
}  // namespace

int LightComponent(int component) { return Scaled(component, LightFactor); }
int DarkComponent(int component) { return Scaled(component, DarkFactor); }

TBrinButton::TBrinButton(QWidget* parent) : QWidget(parent)
{
    resize(40, 40);
    setAttribute(Qt::WA_Hover, false);
}

void TBrinButton::UpdateState(TButtonMouseEvent event)
{
    const TLook look = StateTable[static_cast<int>(Style)][static_cast<int>(event)];
    FaceState = look.Face;
    BorderState = look.Border;
}

// Goes back to the Leave look even while the mouse is over the button; the hover look returns with
// the next enter or release.
void TBrinButton::StateChanged()
{
    UpdateState(TButtonMouseEvent::Leave);
    update();
}

void TBrinButton::SetColor(std::int32_t color)
{
    if (StoreIfChanged(ButtonColor, color)) update();
}

void TBrinButton::SetButtonStyle(TButtonStyle style)
{
    if (StoreIfChanged(Style, style)) StateChanged();
}

void TBrinButton::SetGraphic(const QImage& graphic)
{
    Graphic = graphic;
    StateChanged();
}

void TBrinButton::SetCaption(const QString& caption)
{
    if (StoreIfChanged(CaptionText, caption)) StateChanged();
}

void TBrinButton::SetTransparent(bool transparent)
{
    if (StoreIfChanged(Transparent, transparent)) StateChanged();
}

void TBrinButton::SetChecked(bool checked)
{
    if (checked == IsChecked) return;
    if (Group > 0) {
        // ClearGroup calls SetChecked(false) on the siblings, which takes the other branch, so the
        // calls end one level down. That branch resets the look because paintEvent has overwritten
        // it with the checked one.
        if (checked) ClearGroup();
        else UpdateState(TButtonMouseEvent::Leave);
    }
    IsChecked = checked;
    update();
}

void TBrinButton::ClearGroup()
{
    if (parentWidget() == nullptr) return;
    // Looks at direct children of the parent only, so buttons in nested containers form separate
    // groups.
    for (QObject* child : parentWidget()->children()) {
        auto* button = dynamic_cast<TBrinButton*>(child);
        if (button != nullptr && button != this && button->Group == Group && button->IsChecked) button->SetChecked(false);
    }
}

void TBrinButton::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    UpdateState(TButtonMouseEvent::Enter);
    update();
}

void TBrinButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    UpdateState(TButtonMouseEvent::Leave);
    update();
}

void TBrinButton::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    // A press checks but never unchecks, so pressing the checked button again keeps the group's
    // selection.
    if (Group > 0) SetChecked(true);
    UpdateState(TButtonMouseEvent::Down);
    update();
}

void TBrinButton::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    // The click comes first, while the button still looks pressed.
    if (rect().contains(event->position().toPoint()) && OnClick) OnClick();
    UpdateState(TButtonMouseEvent::Up);
    update();
}

void TBrinButton::CalcLayout()
{
    const int w = width(), h = height();
    InnerRect = QRect(QPoint(1, 1), QPoint(w - 2, h - 2));
    const int iw = w - 2, ih = h - 2;
    const int gw = Graphic.width(), gh = Graphic.height();
    const int th = fontMetrics().height();
    const bool hasGraphic = !Graphic.isNull(), hasCaption = !CaptionText.isEmpty();
    GraphicRect = CaptionRect = QRect();
    if (hasGraphic && hasCaption) {
        // Picture and caption are centred as one block. With a 40 by 40 button, a 16 by 16 picture
        // and a text height of 14, the picture lands at (12, 5) and the caption starts at row 21,
        // before the shift for a raised border.
        GraphicRect = QRect(Half(iw - gw), Half(ih - th - gh), gw, gh).translated(1, 1);
        const int bottom = GraphicRect.top() + gh;
        CaptionRect = QRect(0, bottom, iw, th);
    } else if (hasGraphic) {
        GraphicRect = QRect(Half(iw - gw), Half(ih - gh), gw, gh).translated(1, 1);
    } else if (hasCaption) {
        CaptionRect = QRect(0, Half(ih - th), iw, th).translated(1, 1);
    }
    // Raised contents sit one pixel up and left, so they seem to move in when the border turns
    // Sunken.
    if (BorderState == TBorderState::Raised) {
        GraphicRect.translate(-1, -1);
        CaptionRect.translate(-1, -1);
    }
}

void TBrinButton::DrawFace(QPainter& painter, const QRect& area)
{
    QColor face = PackageColor(ButtonColor);
    if (isEnabled() && FaceState != TFaceState::Plain) {
        // Red is in the lowest byte. The default colour lightens from 201, 211, 235 to 231, 242,
        // 255.
        const int r = ButtonColor & 0xFF, g = (ButtonColor >> 8) & 0xFF, b = (ButtonColor >> 16) & 0xFF;
        const auto scale = FaceState == TFaceState::Light ? LightComponent : DarkComponent;
        face = QColor(scale(r), scale(g), scale(b));
    }
    painter.fillRect(area, face);
}

void TBrinButton::DrawBorder(QPainter& painter)
{
    const int right = width() - 1, bottom = height() - 1;
    // Outline matches neither test for white, so its border is black on all four sides.
    const QColor topLeft = BorderState == TBorderState::Raised ? Qt::white : Qt::black;
    const QColor bottomRight = BorderState == TBorderState::Sunken ? Qt::white : Qt::black;
    painter.setPen(topLeft);
    painter.drawLine(0, bottom, 0, 0);
    painter.drawLine(0, 0, right, 0);
    painter.setPen(bottomRight);
    painter.drawLine(right, 0, right, bottom);
    painter.drawLine(right, bottom, 0, bottom);
}

void TBrinButton::DrawGraphic(QPainter& painter)
{
    QImage bitmap = Graphic.convertToFormat(QImage::Format_ARGB32);
    if (Transparent && !bitmap.isNull()) {
        // The top left pixel sets the transparent colour. It is read before the loop because the
        // loop clears that pixel first. Matching is exact, alpha included, and Graphic itself
        // keeps its pixels.
        const QRgb key = bitmap.pixel(0, 0);
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x)
                if (bitmap.pixel(x, y) == key) bitmap.setPixel(x, y, qRgba(0, 0, 0, 0));
    }
    painter.drawImage(GraphicRect.topLeft(), bitmap);
}

void TBrinButton::DrawCaption(QPainter& painter)
{
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine;
    QFont crisp = font();  // drawn in solid colours, as the embossing needs
    crisp.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(crisp);
    if (isEnabled()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(CaptionRect, flags, CaptionText);
        return;
    }
    painter.setPen(Qt::white);  // embossed: a white copy one pixel down and right under a grey one
    painter.drawText(CaptionRect.translated(1, 1), flags, CaptionText);
    painter.setPen(QColor(128, 128, 128));
    painter.drawText(CaptionRect, flags, CaptionText);
}

void TBrinButton::paintEvent(QPaintEvent* event)
{
    // Must precede CalcLayout, which shifts the contents by BorderState. The fields themselves are
    // overwritten, so Face() and Border() report the checked look after a paint.
    if (IsChecked) {
        FaceState = Group > 0 ? TFaceState::Light : TFaceState::Dark;
        BorderState = Style == TButtonStyle::Flat ? TBorderState::Outline : TBorderState::Sunken;
    }
    CalcLayout();
    QPainter painter(this);
    painter.setClipRect(event->rect());
    DrawFace(painter, event->rect());
    if (!Graphic.isNull()) DrawGraphic(painter);
    if (!CaptionText.isEmpty()) {
        painter.save();
        // One pixel larger for the embossed copy; intersecting keeps the paint event's own clip.
        painter.setClipRect(CaptionRect.united(CaptionRect.translated(1, 1)), Qt::IntersectClip);
        DrawCaption(painter);
        painter.restore();
    }
    // Drawn last, so an oversized picture cannot cover the border.
    DrawBorder(painter);
}

}  // namespace show

// TBrinButton: a flat push button that paints itself completely (no native
// window of its own): a face in its colour, lighter under the mouse and darker
// while pressed; a one-pixel border raised, flat or sunken by its style; an
// optional picture above an optional caption. Buttons with the same positive
// Group on one parent act as radio buttons.
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>

namespace show {

enum class TButtonStyle : std::uint8_t { Normal = 0, Flat = 1, Flat3D = 2 };
enum class TFaceState : std::uint8_t { Light = 0, Plain = 1, Dark = 2 };
enum class TBorderState : std::uint8_t { Raised = 0, Outline = 1, Sunken = 2 };
enum class TButtonMouseEvent : std::uint8_t { Enter = 0, Leave = 1, Down = 2, Up = 3 };

// The face colour components: lighter (x 1.15) and darker (x 0.85), with the
// factors as single-precision numbers, truncated and kept within 0..255.
int LightComponent(int component);
int DarkComponent(int component);

inline constexpr std::int32_t DefaultButtonColor = 15455177;  // red 201, green 211, blue 235

class TBrinButton : public QWidget {
public:
    explicit TBrinButton(QWidget* parent = nullptr);

    void SetColor(std::int32_t color);  // 0x00BBGGRR or a system colour
    void SetButtonStyle(TButtonStyle style);
    void SetGraphic(const QImage& graphic);  // repaints even when the same picture is given
    void SetCaption(const QString& caption);
    void SetGroup(std::int32_t group) { Group = group; }  // stored only
    void SetChecked(bool checked);
    void SetTransparent(bool transparent);

    std::int32_t Color() const { return ButtonColor; }
    TButtonStyle ButtonStyle() const { return Style; }
    const QString& Caption() const { return CaptionText; }
    std::int32_t GroupNumber() const { return Group; }
    bool Checked() const { return IsChecked; }
    TFaceState Face() const { return FaceState; }
    TBorderState Border() const { return BorderState; }

    // Sets the face and border from a mouse event by the style's table; no repaint.
    void UpdateState(TButtonMouseEvent event);

    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    virtual void DrawFace(QPainter& painter, const QRect& area);
    virtual void DrawBorder(QPainter& painter);
    virtual void DrawGraphic(QPainter& painter);
    virtual void DrawCaption(QPainter& painter);
    virtual void CalcLayout();
    virtual void ClearGroup();

private:
    void StateChanged();

    std::int32_t ButtonColor = DefaultButtonColor;
    TButtonStyle Style = TButtonStyle::Normal;
    QImage Graphic;
    QString CaptionText;
    std::int32_t Group = 0;
    bool IsChecked = false;
    bool Transparent = false;
    TFaceState FaceState = TFaceState::Plain;
    TBorderState BorderState = TBorderState::Raised;
    QRect InnerRect;
    QRect GraphicRect;
    QRect CaptionRect;
};

}  // namespace show

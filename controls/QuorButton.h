// TQuorButton: a self-painting control (no native window of its own) that
// knows whether the mouse is over it and becomes the selected one ("Focuse")
// when the left button goes down on it. TQuorRadioButton paints it as a radio
// button: a round LED at the right edge, a right-aligned caption left of it,
// and while selected a bracket around the caption; selecting one deselects the
// others with the same GroupIndex on the same parent.
#pragma once

#include <QColor>
#include <QWidget>
#include <cstdint>
#include <functional>

namespace show {

class TQuorButton : public QWidget {
public:
    explicit TQuorButton(QWidget* parent = nullptr);

    QString Caption;
    bool MouseInside = false;
    bool Focuse = false;  // the selected button of its group
    QColor NormalColor = Qt::black;
    QColor ActiveColor = QColor(255, 0, 0);

    std::function<void()> OnClick;  // a release over the control after a press on it

protected:
    virtual void ClearGroup() {}

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TQuorRadioButton : public TQuorButton {
public:
    explicit TQuorRadioButton(QWidget* parent = nullptr);

    std::int32_t GroupIndex = 0;  // stored only
    std::int32_t LedSize = 11;

    void SetLedSize(std::int32_t size);
    void SetActiveColor(const QColor& color);
    void SetNormalColor(const QColor& color);
    void SetCaption(const QString& caption);
    void SetCaptionFont(const QFont& font);  // always repaints
    void SetFocuse(bool focuse);

    // Where the parts are drawn, for a control of this size.
    int BracketEnd() const { return width() - LedSize / 2 - 2; }
    QRect LedRing() const;   // (left, top, right, bottom) exclusive as a QRect of LedSize x LedSize
    QRect LedLight() const;
    QRect CaptionRect() const;

protected:
    void ClearGroup() override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace show

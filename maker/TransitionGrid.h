// The grid of transition styles in the chooser: a cell per style from 0 (no
// transition) to 127, its picture drawn by the player's own transition code
// from the first sample picture to the second, its number and name under it.
// The cell under the mouse and the selected cell play their transition in a
// loop, driven by a timer on the GUI thread that renders only those one or two
// small frames; the other cells show a still of their transition half done.
// Nothing plays while the grid is hidden.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <array>
#include <vector>

#include "picshow/Transitions.h"

namespace show {

class TTransitionSamples;

// "37 Wipe from right": a style number and its name as the chooser shows them.
QString TransitionStyleLabel(int style);

class TTransitionGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int StyleCount = TransitionStyleCount + 1;  // styles 0 to 127

    explicit TTransitionGrid(const TTransitionSamples& samples, QWidget* parent = nullptr);

    // The style of the cell at `point` (the grid's coordinates), or -1.
    int StyleAt(QPoint point) const;
    // The cell of a style (its picture and label), or an empty rectangle.
    QRect CellRect(int style) const;
    // The picture within a style's cell.
    QRect PictureRect(int style) const;

    int HoveredStyle() const { return Hovered; }
    int SelectedStyle() const { return Selected; }
    // Selects a style (-1: none); the selected cell plays.
    void SetSelectedStyle(int style);
    // Whether cells play now.
    bool IsAnimating() const { return Tick.isActive(); }
    // The picture of a style's transition at `progress` (0 to 100), as its cell draws it.
    QImage FrameAt(int style, int progress) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    // A cell was clicked.
    void StyleClicked(int style);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // A cell playing its transition: where it is in its loop and its frame there.
    struct TPlayingCell {
        int Style;
        int Step = 0;
        QImage Frame;
    };

    int Columns() const { return ColumnsFor(width()); }
    int ColumnsFor(int width) const;
    QPoint Origin() const;  // the first cell's top left corner
    QSize Pitch() const;
    const QImage& StillOf(int style);
    const TPlayingCell* PlayingCellOf(int style) const;  // null when the style's cell is at rest
    void SetHovered(int style);
    void ChoosePlayingCells();
    void FollowVisibility();
    void Advance();
    void SamplesChanged();

    const TTransitionSamples& Samples;
    int Hovered = -1;
    int Selected = -1;
    int Pressed = -1;
    std::vector<TPlayingCell> Playing;
    std::array<QImage, StyleCount> Stills;  // made when first painted, anew when the samples change
    QTimer Tick;
};

}  // namespace show

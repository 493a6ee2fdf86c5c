// A player's current frame painted into a picture: the background colour,
// then the stage shown whole ("show all") in the picture's size.
#pragma once

#include "swf/Player.h"
#include "swf/StageFit.h"
#include "swf/render/PaintBrush.h"
#include "swf/render/Renderer.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QTransform>

class QPainter;

namespace show::swf {

inline QColor ToQColor(Rgba c) { return QColor(c.r, c.g, c.b, c.a); }

// Paints the background and the stage into `painter`'s `viewSize`.
void PaintStage(QPainter& painter, const Player& player, Renderer& renderer, QSize viewSize, QColor background);

// The stage at `size` (the stage's own pixel size, twips / 20 rounded down,
// when empty) over the player's background colour.
QImage RenderStage(const Player& player, Renderer& renderer, QSize size = {});

}  // namespace show::swf

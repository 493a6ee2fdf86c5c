// What every paint step needs besides its own data: the painter, the bitmap
// images and how many device pixels a stage twip spans.
#pragma once

#include "swf/render/PaintBrush.h"

class QPainter;

namespace show::swf {

struct PaintContext {
    QPainter& painter;
    BitmapImages& bitmaps;
    double stageScale = 1.0 / 20;  // device pixels per stage twip
};

}  // namespace show::swf

// What every paint step needs besides its own data: the painter, the bitmap
// images, how many device pixels a stage twip spans, and the image the
// rasterizer paints into directly (while no mask clips the painter).
#pragma once

#include "swf/render/PaintBrush.h"
#include "swf/render/RasterTarget.h"

class QPainter;

namespace show::swf {

struct PaintContext {
    QPainter& painter;
    BitmapImages& bitmaps;
    double stageScale = 1.0 / 20;  // device pixels per stage twip
    RasterTarget raster;  // no image: everything goes through the painter
    int activeMasks = 0;  // mask clips set on the painter right now

    // Whether fills and strokes go to the rasterizer rather than the painter.
    bool Direct() const { return raster.image && activeMasks == 0; }
};

}  // namespace show::swf

// What draws into a script's bitmap and filters it (BitmapData.draw,
// applyFilter, generateFilterRect). The engine's script side has no
// renderer of its own: the player's host gives it one through
// TPlayerOptions::BitmapPainter (the toolkit's, swf/render/ToolkitBitmapPainter.h);
// without one, those methods change nothing.
#pragma once

#include "swf/BitmapPixels.h"
#include "swf/DisplayEffects.h"
#include "swf/DisplayObject.h"
#include "swf/Movie.h"
#include "swf/Types.h"

#include <memory>
#include <optional>

namespace show::swf {

// How a draw places its source: `matrix` maps the source's own pixels (its
// twips / 20, its own transform left out) to the bitmap's; the colour
// transform and blend mode it is drawn with; the part of the bitmap it may
// change (all of it when none); whether bitmaps in it are smoothed.
struct TBitmapDraw {
    Matrix matrix;
    ColorTransform color;
    BlendMode blend = BlendMode::Normal;
    std::optional<TPixelRect> clip;
    bool smoothing = false;
    // The source's script mask, if it has one on the stage: it shows only
    // through the mask's shapes, `maskParentToSource` mapping the space the
    // mask is placed in (its parent's twips) to the source's own twips.
    const DisplayObject* mask = nullptr;
    Matrix maskParentToSource;
};

class TBitmapPainter {
public:
    virtual ~TBitmapPainter() = default;
    // Draws what `source` draws itself and its children into `target`
    // (`movie`: whose characters it places).
    virtual void Draw(TBitmapPixels& target, const std::shared_ptr<const Movie>& movie, const DisplayObject& source,
                      const TBitmapDraw& draw) = 0;
    // Applies `filter` to the image in place, one bitmap pixel a stage pixel.
    virtual void ApplyFilter(Image& pixels, const Filter& filter) = 0;
    // The rectangle `area` of a bitmap covers once `filter` is applied.
    virtual TPixelRect FilterRect(const TPixelRect& area, const Filter& filter) = 0;
};

}  // namespace show::swf

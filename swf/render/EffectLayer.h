// The layer an object with a blend mode or filters is drawn into: where it
// lies on the device (the object's bounds grown by its filters' reach, cut
// to what can show), and compositing it back onto the painter's device with
// the object's blend mode.
#pragma once

#include "swf/DisplayEffects.h"
#include "swf/render/PaintContext.h"

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <cstdint>
#include <vector>

namespace show::swf {

// Layers are never larger than this many pixels a side.
inline constexpr int MaxLayerSide = 8192;

// The pixels of the layers being drawn, one per nesting level, kept from
// frame to frame so a layer drawn every frame reuses its memory (up to
// MaxKeptLayerPixels over all levels; a layer beyond that gets memory of its
// own each time).
class TLayerBuffers {
public:
    static constexpr size_t MaxKeptLayerPixels = size_t(1) << 22;
    // A clear (transparent) image of `size` for a layer at `nesting`, valid until the next call for that nesting.
    QImage Clear(int nesting, QSize size);

private:
    std::vector<std::vector<uint32_t>> Kept;
};

// The device rectangle to draw the layer over: `deviceBounds` (the object's
// drawn extent) grown by the filters' reach, within the device grown by the
// same reach (what lies just off the device can still blur onto it). Empty
// when nothing would show.
QRect LayerArea(const QRectF& deviceBounds, const QRect& device, const std::vector<Filter>& filters,
                double devicePixelsPerStagePixel);

// The colour transform of a filtered object, applied to its filtered layer
// (premultiplied pixels): the shadow or glow takes the object's alpha and
// tint with it. Clear pixels stay clear.
void TransformLayerColours(QImage& layer, const ColorTransform& cxform);

// Draws `layer` with its corner at `at` onto the painter's device with `mode`.
void CompositeLayer(PaintContext& context, const QImage& layer, QPoint at, BlendMode mode);

}  // namespace show::swf

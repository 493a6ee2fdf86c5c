// A render pass's use of the rasterizer: the image it paints into, the
// device rectangle it may touch, its reusable buffers, and the stroke
// outlines kept from frame to frame (made once per path and pen in the
// shape's own space when the pen's width scales with the shape).
#pragma once

#include "swf/render/CoverageRaster.h"

#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QTransform>
#include <unordered_map>

class QPainter;

namespace show::swf {

// Stroke outlines by the stroked path, checked against the path and pen they
// were made from (a path object may be replaced by another at its address).
class StrokeOutlines {
public:
    // The outline of `path` stroked with `pen`'s width, caps, joins and miter limit.
    const QPainterPath& Outline(const QPainterPath& path, const QPen& pen);

private:
    static constexpr size_t MaxOutlines = 4096;
    struct Entry {
        QPainterPath source;
        double width = 0, miterLimit = 0;
        Qt::PenCapStyle cap = Qt::RoundCap;
        Qt::PenJoinStyle join = Qt::RoundJoin;
        QPainterPath outline;
    };
    std::unordered_map<const QPainterPath*, Entry> Outlines;
};

// What the renderer keeps for painting through the rasterizer.
struct RasterCaches {
    CoverageRaster raster;
    RasterPath path;
    StrokeOutlines strokes;
};

// One pass's target: null `image` when the painter does not paint into a
// premultiplied 32-bit image with at most a rectangular clip, source over at
// full opacity.
struct RasterTarget {
    QImage* image = nullptr;
    RasterRect clip;
    RasterCaches* caches = nullptr;

    // Takes the painter's image and clip when both can be painted directly.
    static RasterTarget Of(QPainter& painter, RasterCaches& caches);

    // Fills `path` (in its own space, mapped by `toDevice`) with `brush`; false
    // when the brush is one the rasterizer does not paint.
    bool Fill(const QPainterPath& path, Qt::FillRule rule, const QBrush& brush, const QTransform& toDevice,
              bool repeat = true, bool smooth = true) const;
    // Strokes `path` with `pen` (its outline filled non-zero); false as Fill.
    bool Stroke(const QPainterPath& path, const QPen& pen, const QTransform& toDevice) const;
};

}  // namespace show::swf

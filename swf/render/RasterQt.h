// The rasterizer seen from Qt: a QImage as its target, QPainterPaths mapped
// and flattened into its paths, and QBrushes (as the fill styles make them)
// turned into its paint sources with the same colours Qt would paint.
#pragma once

#include "swf/render/CoverageRaster.h"

#include <QBrush>
#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QTransform>
#include <optional>

namespace show::swf {

// Null pixels unless the image is 32-bit premultiplied ARGB.
RasterPixels PixelsOf(QImage& image);

RasterRect ToRasterRect(const QRect& rect);
RasterFillRule ToRasterRule(Qt::FillRule rule);

// Appends `path` mapped by `toDevice` (curves flattened in device pixels).
void AppendPath(RasterPath& out, const QPainterPath& path, const QTransform& toDevice);

// The paint of `brush` for a path drawn with `toDevice` (the brush's own
// transform comes first, as in QPainter). Bitmap brushes say whether they
// repeat and are smoothed; their image must outlive the paint. Nothing for a
// brush the rasterizer does not paint (no brush, patterns, conical gradients,
// a transform that cannot be inverted).
std::optional<RasterPaint> PaintOfBrush(const QBrush& brush, const QTransform& toDevice, bool repeat = true,
                                        bool smooth = true);

}  // namespace show::swf

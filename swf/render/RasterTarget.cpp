// The renderer's way into the rasterizer: deciding whether a painter's device
// can be painted directly (a premultiplied 32-bit image on the raster engine,
// clipped to at most one rectangle), and filling and stroking painter paths
// there with the brushes and pens the renderer makes.
#include "swf/render/RasterTarget.h"

#include "swf/render/RasterQt.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPathStroker>
#include <QRegion>

namespace show::swf {

const QPainterPath& StrokeOutlines::Outline(const QPainterPath& path, const QPen& pen)
{
    auto found = Outlines.find(&path);
    if (found != Outlines.end()) {
        const Entry& entry = found->second;
        if (entry.width == pen.widthF() && entry.cap == pen.capStyle() && entry.join == pen.joinStyle() &&
            entry.miterLimit == pen.miterLimit() && entry.source == path)
            return entry.outline;
    }
    if (Outlines.size() >= MaxOutlines) Outlines.clear();
    QPainterPathStroker stroker(pen);
    Entry entry{path, pen.widthF(), pen.miterLimit(), pen.capStyle(), pen.joinStyle(), stroker.createStroke(path)};
    return Outlines.insert_or_assign(&path, std::move(entry)).first->second.outline;
}

RasterTarget RasterTarget::Of(QPainter& painter, RasterCaches& caches)
{
    RasterTarget target;
    QPaintDevice* device = painter.device();
    if (!painter.isActive() || !device || device->devType() != QInternal::Image || !painter.paintEngine() ||
        painter.paintEngine()->type() != QPaintEngine::Raster)
        return target;
    // The rasterizer only blends source over, at full opacity.
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() < 1) return target;
    auto* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_ARGB32_Premultiplied || image->isNull()) return target;
    QRect clip = image->rect();
    if (painter.hasClipping()) {
        const QTransform& world = painter.worldTransform();
        if (world.type() > QTransform::TxScale) return target;
        const QRegion region = world.map(painter.clipRegion());
        if (region.rectCount() > 1) return target;
        clip &= region.boundingRect();
    }
    target.image = image;
    target.clip = ToRasterRect(clip);
    target.caches = &caches;
    return target;
}

bool RasterTarget::Fill(const QPainterPath& path, Qt::FillRule rule, const QBrush& brush, const QTransform& toDevice,
                        bool repeat, bool smooth) const
{
    if (!image || brush.style() == Qt::NoBrush) return image != nullptr;
    const auto paint = PaintOfBrush(brush, toDevice, repeat, smooth);
    if (!paint) return false;
    RasterPath& device = caches->path;
    device.Clear();
    AppendPath(device, path, toDevice);
    FillPath(PixelsOf(*image), device, ToRasterRule(rule), clip, *paint, caches->raster);
    return true;
}

bool RasterTarget::Stroke(const QPainterPath& path, const QPen& pen, const QTransform& toDevice) const
{
    if (!image) return false;
    if (pen.style() == Qt::NoPen) return true;
    if (pen.style() != Qt::SolidLine) return false;
    const auto paint = PaintOfBrush(pen.brush(), toDevice);
    if (!paint) return false;
    RasterPath& device = caches->path;
    device.Clear();
    if (pen.isCosmetic()) {
        // The width is in device pixels: stroke the path where it is drawn.
        QPainterPathStroker stroker(pen);
        AppendPath(device, stroker.createStroke(toDevice.map(path)), QTransform());
    } else {
        AppendPath(device, caches->strokes.Outline(path, pen), toDevice);
    }
    FillPath(PixelsOf(*image), device, RasterFillRule::NonZero, clip, *paint, caches->raster);
    return true;
}

}  // namespace show::swf

// Painting an attached bitmap (see PaintBitmap.h).
#include "swf/render/PaintBitmap.h"

#include <QPainter>

namespace show::swf {

namespace {

constexpr double TwipsPerPixel = 20;

}  // namespace

void PaintAttachedBitmap(PaintContext& context, const TAttachedBitmap& bitmap, const QTransform& toDevice,
                         const ColorTransform& cxform)
{
    const QImage* image = context.bitmaps.FindPixels(bitmap.pixels, cxform);
    if (!image) return;
    QPainter& painter = context.painter;
    painter.save();
    painter.setWorldTransform(QTransform::fromScale(TwipsPerPixel, TwipsPerPixel) * toDevice);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, bitmap.smoothing);
    painter.drawImage(QPointF(0, 0), *image);
    painter.restore();
}

}  // namespace show::swf

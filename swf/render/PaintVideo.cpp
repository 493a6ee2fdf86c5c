#include "swf/render/PaintVideo.h"

#include "swf/video/VideoPlayback.h"

#include <QImage>
#include <QPainter>

namespace show::swf {
namespace {
constexpr double TwipsPerPixel = 20;
}  // namespace

void PaintVideo(PaintContext& context, const DisplayObject& object, TVideoCodecLibrary& library,
                const QTransform& toDevice, const ColorTransform& cxform)
{
    if (!object.video) return;
    TVideoPlayback& playback = *object.video;
    // Nothing decodes for a video outside the device.
    const QRectF area(0, 0, playback.StreamWidth() * TwipsPerPixel, playback.StreamHeight() * TwipsPerPixel);
    const QPaintDevice* device = context.painter.device();
    if (area.isEmpty() || !device || !toDevice.mapRect(area).intersects(QRectF(0, 0, device->width(), device->height())))
        return;
    const Image* picture = playback.PictureAt(object.ratio, library);
    if (!picture || picture->width <= 0 || picture->height <= 0) return;
    // Wraps the picture's pixels in place; a colour transform paints a changed copy.
    const QImage pixels(reinterpret_cast<const uchar*>(picture->pixels.data()), picture->width, picture->height,
                        picture->width * 4, QImage::Format_ARGB32_Premultiplied);
    const QImage shown = cxform.IsIdentity() ? pixels : TransformImage(pixels, cxform);
    QPainter& painter = context.painter;
    painter.save();
    painter.setWorldTransform(toDevice);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, playback.Smoothing());
    painter.drawImage(area, shown, QRectF(0, 0, picture->width, picture->height));
    painter.restore();
}

}  // namespace show::swf

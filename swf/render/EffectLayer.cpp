// Layer placement and compositing. Onto an image painted directly (no mask
// clip) every mode is blended by the pixel rules of BlendModes; through mask
// clips the painter's own composition modes stand in, and the two modes it
// has none for (subtract, invert) draw as normal.
#include "swf/render/EffectLayer.h"

#include "swf/render/BlendModes.h"
#include "swf/render/Filters.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

namespace show::swf {
namespace {

// The painter's composition for each mode, from Normal.
constexpr std::array<QPainter::CompositionMode, LastBlendMode> PainterModes = {
    QPainter::CompositionMode_SourceOver, QPainter::CompositionMode_SourceOver, QPainter::CompositionMode_Multiply,
    QPainter::CompositionMode_Screen,     QPainter::CompositionMode_Lighten,    QPainter::CompositionMode_Darken,
    QPainter::CompositionMode_Difference, QPainter::CompositionMode_Plus,       QPainter::CompositionMode_SourceOver,
    QPainter::CompositionMode_SourceOver, QPainter::CompositionMode_DestinationIn,
    QPainter::CompositionMode_DestinationOut, QPainter::CompositionMode_Overlay, QPainter::CompositionMode_HardLight,
};

}  // namespace

QImage TLayerBuffers::Clear(int nesting, QSize size)
{
    if (size.isEmpty() || size.width() > MaxLayerSide || size.height() > MaxLayerSide || nesting < 0) return {};
    const size_t count = size_t(size.width()) * size_t(size.height());
    if (count > MaxKeptLayerPixels) {
        QImage own(size, QImage::Format_ARGB32_Premultiplied);
        if (!own.isNull()) own.fill(Qt::transparent);
        return own;
    }
    if (Kept.size() <= size_t(nesting)) Kept.resize(size_t(nesting) + 1);
    std::vector<uint32_t>& pixels = Kept[size_t(nesting)];
    pixels.assign(count, 0);
    return QImage(reinterpret_cast<uchar*>(pixels.data()), size.width(), size.height(), size.width() * 4,
                  QImage::Format_ARGB32_Premultiplied);
}

QRect LayerArea(const QRectF& deviceBounds, const QRect& device, const std::vector<Filter>& filters,
                double devicePixelsPerStagePixel)
{
    if (deviceBounds.isEmpty() || !std::isfinite(deviceBounds.width()) || !std::isfinite(deviceBounds.height()))
        return {};
    const FilterReach reach = ReachOf(filters, devicePixelsPerStagePixel);
    const QRectF grown = deviceBounds.adjusted(-reach.left, -reach.top, reach.right, reach.bottom);
    const QRect room = device.adjusted(-reach.right, -reach.bottom, reach.left, reach.top);
    const QRectF shown = grown.intersected(QRectF(room));
    if (shown.isEmpty()) return {};
    QRect area(QPoint(int(std::floor(shown.left())), int(std::floor(shown.top()))),
               QPoint(int(std::ceil(shown.right())) - 1, int(std::ceil(shown.bottom())) - 1));
    area.setWidth(std::min(area.width(), MaxLayerSide));
    area.setHeight(std::min(area.height(), MaxLayerSide));
    return area;
}

void TransformLayerColours(QImage& layer, const ColorTransform& cxform)
{
    const auto channel = [](int value, double mul, double add) {
        const double out = value * mul + add;
        return out <= 0 ? 0 : out >= 255 ? 255 : static_cast<int>(out + 0.5);
    };
    for (int y = 0; y < layer.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            if (qAlpha(row[x]) == 0) continue;
            const QRgb straight = qUnpremultiply(row[x]);
            row[x] = qPremultiply(qRgba(channel(qRed(straight), cxform.mulR, cxform.addR),
                                        channel(qGreen(straight), cxform.mulG, cxform.addG),
                                        channel(qBlue(straight), cxform.mulB, cxform.addB),
                                        channel(qAlpha(straight), cxform.mulA, cxform.addA)));
        }
    }
}

void CompositeLayer(PaintContext& context, const QImage& layer, QPoint at, BlendMode mode)
{
    QPainter& painter = context.painter;
    if (mode == BlendMode::Normal || mode == BlendMode::Layer || !context.Direct()) {
        const size_t index = static_cast<size_t>(mode) - 1;
        painter.save();
        painter.setWorldTransform(QTransform());
        painter.setCompositionMode(index < PainterModes.size() ? PainterModes[index]
                                                               : QPainter::CompositionMode_SourceOver);
        painter.drawImage(at, layer);
        painter.restore();
        return;
    }
    QImage& target = *context.raster.image;
    const RasterRect& clip = context.raster.clip;
    const QRect into = QRect(at, layer.size()) & QRect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
    if (into.isEmpty()) return;
    for (int y = into.top(); y <= into.bottom(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(target.scanLine(y)) + into.left();
        const auto* source = reinterpret_cast<const uint32_t*>(layer.constScanLine(y - at.y())) + (into.left() - at.x());
        BlendRow(row, source, static_cast<size_t>(into.width()), mode);
    }
}

}  // namespace show::swf

// Layer placement and compositing. Onto an image every mode is blended by
// the pixel rules of BlendModes: directly when no mask clips the painter;
// through mask clips, onto a copy of what is below that the painter then puts
// in place through its clip. Only onto a device that is no such image do the
// painter's own composition modes stand in (subtract and invert as normal).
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
    size_t keptElsewhere = 0;
    for (size_t level = 0; level < Kept.size(); ++level)
        if (level != size_t(nesting)) keptElsewhere += Kept[level].capacity();
    if (count + keptElsewhere > MaxKeptLayerPixels) {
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

namespace {

// The image the painter paints into, when it is one the pixel rules can read.
const QImage* PaintedImage(QPainter& painter)
{
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image) return nullptr;
    const auto* image = static_cast<const QImage*>(device);
    return image->format() == QImage::Format_ARGB32_Premultiplied && !image->isNull() ? image : nullptr;
}

// Blends `layer` (corner at `at`) onto `target` within `clip` by the pixel rules.
void BlendInto(QImage& target, const QRect& clip, const QImage& layer, QPoint at, BlendMode mode)
{
    const QRect into = QRect(at, layer.size()) & clip;
    for (int y = into.top(); y <= into.bottom(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(target.scanLine(y)) + into.left();
        const auto* source = reinterpret_cast<const uint32_t*>(layer.constScanLine(y - at.y())) + (into.left() - at.x());
        BlendRow(row, source, static_cast<size_t>(into.width()), mode);
    }
}

}  // namespace

void CompositeLayer(PaintContext& context, const QImage& layer, QPoint at, BlendMode mode)
{
    QPainter& painter = context.painter;
    const bool plain = mode == BlendMode::Normal || mode == BlendMode::Layer;
    if (!plain && context.Direct()) {
        const RasterRect& clip = context.raster.clip;
        BlendInto(*context.raster.image, QRect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top),
                  layer, at, mode);
        return;
    }
    painter.save();
    painter.setWorldTransform(QTransform());
    const QImage* painted = plain ? nullptr : PaintedImage(painter);
    const QRect under = painted ? QRect(at, layer.size()) & painted->rect() : QRect();
    if (!under.isEmpty()) {
        // Through a mask clip: what is below blended with the layer by the
        // pixel rules, then put in place through the clip.
        QImage blended = painted->copy(under);
        BlendInto(blended, blended.rect(), layer, at - under.topLeft(), mode);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(under.topLeft(), blended);
    } else if (painted == nullptr) {
        const size_t index = static_cast<size_t>(mode) - 1;
        painter.setCompositionMode(index < PainterModes.size() ? PainterModes[index]
                                                               : QPainter::CompositionMode_SourceOver);
        painter.drawImage(at, layer);
    }
    painter.restore();
}

}  // namespace show::swf

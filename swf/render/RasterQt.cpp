// Qt's side of the rasterizer: images as pixel memory, painter paths as
// device polylines, and brushes as paint sources. Gradient tables interpolate
// premultiplied colours between the stops, as Qt's raster engine does.
#include "swf/render/RasterQt.h"

#include <QGradient>
#include <QLinearGradient>
#include <QRadialGradient>
#include <algorithm>

namespace show::swf {
namespace {

RasterPoint Mapped(const QTransform& t, double x, double y)
{
    const QPointF p = t.map(QPointF(x, y));
    return {p.x(), p.y()};
}

RasterMatrix ToRasterMatrix(const QTransform& t) { return {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()}; }

RasterSpread ToRasterSpread(QGradient::Spread spread)
{
    switch (spread) {
    case QGradient::ReflectSpread: return RasterSpread::Reflect;
    case QGradient::RepeatSpread: return RasterSpread::Repeat;
    default: return RasterSpread::Pad;
    }
}

uint32_t PremultipliedOf(const QColor& colour) { return qPremultiply(colour.rgba()); }

uint32_t Mix(uint32_t a, uint32_t b, double t)
{
    auto channel = [t](uint32_t x, uint32_t y, int shift) {
        const double from = (x >> shift) & 255, to = (y >> shift) & 255;
        return static_cast<uint32_t>(from + (to - from) * t + 0.5) << shift;
    };
    return channel(a, b, 24) | channel(a, b, 16) | channel(a, b, 8) | channel(a, b, 0);
}

std::array<uint32_t, 256> GradientTable(const QGradientStops& stops)
{
    std::array<uint32_t, 256> table{};
    if (stops.isEmpty()) return table;
    qsizetype next = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        const double t = static_cast<double>(i) / 255;
        while (next < stops.size() && stops[next].first <= t) ++next;
        if (next == 0) {
            table[i] = PremultipliedOf(stops.front().second);
        } else if (next == stops.size()) {
            table[i] = PremultipliedOf(stops.back().second);
        } else {
            const auto& below = stops[next - 1];
            const auto& above = stops[next];
            const double gap = above.first - below.first;
            const double w = gap > 0 ? (t - below.first) / gap : 1;
            table[i] = Mix(PremultipliedOf(below.second), PremultipliedOf(above.second), w);
        }
    }
    return table;
}

}  // namespace

RasterPixels PixelsOf(QImage& image)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied || image.isNull()) return {};
    return {reinterpret_cast<uint32_t*>(image.bits()), image.width(), image.height(),
            static_cast<ptrdiff_t>(image.bytesPerLine() / 4)};
}

RasterRect ToRasterRect(const QRect& rect) { return {rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1}; }

RasterFillRule ToRasterRule(Qt::FillRule rule)
{
    return rule == Qt::WindingFill ? RasterFillRule::NonZero : RasterFillRule::EvenOdd;
}

void AppendPath(RasterPath& out, const QPainterPath& path, const QTransform& toDevice)
{
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement: out.MoveTo(Mapped(toDevice, e.x, e.y)); break;
        case QPainterPath::LineToElement: out.LineTo(Mapped(toDevice, e.x, e.y)); break;
        case QPainterPath::CurveToElement:
            if (i + 2 < count) {
                const QPainterPath::Element c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
                out.CubicTo(Mapped(toDevice, e.x, e.y), Mapped(toDevice, c2.x, c2.y), Mapped(toDevice, end.x, end.y));
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement: break;
        }
    }
}

std::optional<RasterPaint> PaintOfBrush(const QBrush& brush, const QTransform& toDevice, bool repeat, bool smooth)
{
    RasterPaint paint;
    const QTransform paintToDevice = brush.transform() * toDevice;
    bool invertible = false;
    const QTransform deviceToPaint = paintToDevice.inverted(&invertible);
    switch (brush.style()) {
    case Qt::SolidPattern:
        paint.kind = RasterPaint::Kind::Solid;
        paint.color = PremultipliedOf(brush.color());
        return paint;
    case Qt::LinearGradientPattern: {
        if (!invertible) return std::nullopt;
        const auto* gradient = static_cast<const QLinearGradient*>(brush.gradient());
        if (gradient->coordinateMode() != QGradient::LogicalMode) return std::nullopt;
        paint.kind = RasterPaint::Kind::Linear;
        paint.deviceToPaint = ToRasterMatrix(deviceToPaint);
        paint.from = {gradient->start().x(), gradient->start().y()};
        paint.to = {gradient->finalStop().x(), gradient->finalStop().y()};
        paint.table = GradientTable(gradient->stops());
        paint.spread = ToRasterSpread(gradient->spread());
        return paint;
    }
    case Qt::RadialGradientPattern: {
        if (!invertible) return std::nullopt;
        const auto* gradient = static_cast<const QRadialGradient*>(brush.gradient());
        if (gradient->coordinateMode() != QGradient::LogicalMode || gradient->focalRadius() > 0 ||
            gradient->centerRadius() <= 0)
            return std::nullopt;
        paint.kind = RasterPaint::Kind::Radial;
        paint.deviceToPaint = ToRasterMatrix(deviceToPaint);
        paint.center = {gradient->center().x(), gradient->center().y()};
        paint.focal = {gradient->focalPoint().x(), gradient->focalPoint().y()};
        paint.radius = gradient->centerRadius();
        paint.table = GradientTable(gradient->stops());
        paint.spread = ToRasterSpread(gradient->spread());
        return paint;
    }
    case Qt::TexturePattern: {
        if (!invertible) return std::nullopt;
        const QImage image = brush.textureImage();
        if (image.format() != QImage::Format_ARGB32_Premultiplied || image.isNull()) return std::nullopt;
        paint.kind = RasterPaint::Kind::Bitmap;
        paint.deviceToPaint = ToRasterMatrix(deviceToPaint);
        // The brush shares the image's pixels, so they live as long as it does.
        paint.image = {reinterpret_cast<const uint32_t*>(image.constBits()), image.width(), image.height(),
                       static_cast<ptrdiff_t>(image.bytesPerLine() / 4)};
        paint.repeat = repeat;
        paint.smooth = smooth;
        return paint;
    }
    default: return std::nullopt;
    }
}

}  // namespace show::swf

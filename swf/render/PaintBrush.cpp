// Fill-style brushes: solid colours, gradients laid out in the format's
// gradient square, and bitmap textures placed by the fill matrix.
#include "swf/render/PaintBrush.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>

namespace show::swf {
namespace {

// Gradients are drawn in the square -16384..16384 twips before the fill matrix.
constexpr double GradientHalfSize = 16384;
// Steps added between two stops to follow a linear-RGB blend with Qt's sRGB one.
constexpr int LinearRgbSteps = 8;

double ToLinear(double srgb)
{
    return srgb <= 0.04045 ? srgb / 12.92 : std::pow((srgb + 0.055) / 1.055, 2.4);
}

double ToSrgb(double linear)
{
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

QColor MixLinearRgb(const QColor& from, const QColor& to, double t)
{
    auto channel = [t](double a, double b) {
        return std::clamp(ToSrgb(ToLinear(a) + (ToLinear(b) - ToLinear(a)) * t), 0.0, 1.0);
    };
    return QColor::fromRgbF(static_cast<float>(channel(from.redF(), to.redF())),
                            static_cast<float>(channel(from.greenF(), to.greenF())),
                            static_cast<float>(channel(from.blueF(), to.blueF())),
                            static_cast<float>(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

// The stops as Qt takes them. A stop never lies before the one drawn before
// it: ratios out of order or equal make a hard step where the later stop takes
// over, as the format's players draw them. Qt wants strictly rising positions,
// so each stop is moved up by a negligible amount per stop before it.
QGradientStops MakeStops(const Gradient& gradient, const ColorTransform& cxform)
{
    constexpr double Nudge = 1e-6;
    const double squeeze = 1 - Nudge * static_cast<double>(gradient.stops.size());
    QGradientStops stops;
    stops.reserve(gradient.stops.size() * (gradient.interpolation == InterpolationMode::LinearRgb ? LinearRgbSteps : 1));
    double ratio = 0;
    double index = 0;
    for (const auto& stop : gradient.stops) {
        ratio = std::max(ratio, stop.ratio / 255.0);
        const double position = ratio * squeeze + Nudge * index++;
        const QColor color = ToQColor(stop.color, cxform);
        if (gradient.interpolation == InterpolationMode::LinearRgb && !stops.isEmpty()) {
            const auto previous = stops.back();
            for (int step = 1; step < LinearRgbSteps; ++step) {
                const double t = static_cast<double>(step) / LinearRgbSteps;
                stops.push_back({previous.first + (position - previous.first) * t, MixLinearRgb(previous.second, color, t)});
            }
        }
        stops.push_back({position, color});
    }
    return stops;
}

QGradient::Spread ToQSpread(SpreadMode spread)
{
    static constexpr std::array<QGradient::Spread, 3> Table = {QGradient::PadSpread, QGradient::ReflectSpread,
                                                               QGradient::RepeatSpread};
    const auto index = static_cast<size_t>(spread);
    return index < Table.size() ? Table[index] : QGradient::PadSpread;
}

QBrush MakeGradientBrush(const FillStyle& fill, const ColorTransform& cxform)
{
    // A gradient without stops paints opaque black.
    if (fill.gradient.stops.empty()) return QBrush(ToQColor(Rgba{0, 0, 0, 255}, cxform));
    const QGradientStops stops = MakeStops(fill.gradient, cxform);
    if (stops.size() == 1) return QBrush(stops.front().second);

    QBrush brush;
    if (fill.kind == FillKind::LinearGradient) {
        QLinearGradient gradient(-GradientHalfSize, 0, GradientHalfSize, 0);
        gradient.setStops(stops);
        gradient.setSpread(ToQSpread(fill.gradient.spread));
        brush = QBrush(gradient);
    } else {
        const double focal = fill.kind == FillKind::FocalGradient ? std::clamp(fill.gradient.focalPoint, -1.0, 1.0) : 0.0;
        QRadialGradient gradient(QPointF(0, 0), GradientHalfSize, QPointF(focal * GradientHalfSize, 0));
        gradient.setStops(stops);
        gradient.setSpread(ToQSpread(fill.gradient.spread));
        brush = QBrush(gradient);
    }
    brush.setTransform(ToQTransform(fill.matrix));
    return brush;
}

uint8_t ClampChannel(double v) { return static_cast<uint8_t>(v <= 0 ? 0 : v >= 255 ? 255 : v + 0.5); }

}  // namespace

QColor ToQColor(Rgba color, const ColorTransform& cxform)
{
    const Rgba c = cxform.IsIdentity() ? color : cxform.Apply(color);
    return QColor(c.r, c.g, c.b, c.a);
}

QImage TransformImage(const QImage& source, const ColorTransform& cxform)
{
    QImage out = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    out.detach();
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb straight = qUnpremultiply(row[x]);
            const uint8_t r = ClampChannel(qRed(straight) * cxform.mulR + cxform.addR);
            const uint8_t g = ClampChannel(qGreen(straight) * cxform.mulG + cxform.addG);
            const uint8_t b = ClampChannel(qBlue(straight) * cxform.mulB + cxform.addB);
            const uint8_t a = ClampChannel(qAlpha(straight) * cxform.mulA + cxform.addA);
            row[x] = qPremultiply(qRgba(r, g, b, a));
        }
    }
    return out;
}

const QImage* BitmapImages::Find(uint16_t bitmapId, const ColorTransform& cxform)
{
    auto plain = Plain.find(bitmapId);
    if (plain == Plain.end()) {
        const Character* character = MovieData.Find(bitmapId);
        const auto* bitmap = character ? std::get_if<Bitmap>(character) : nullptr;
        QImage image;
        if (bitmap) {
            const Image& source = bitmap->image;
            const bool complete = source.width > 0 && source.height > 0 &&
                                  source.pixels.size() >= static_cast<size_t>(source.width) * static_cast<size_t>(source.height);
            if (complete)
                image = QImage(reinterpret_cast<const uchar*>(source.pixels.data()), source.width, source.height,
                               static_cast<qsizetype>(source.width) * 4, QImage::Format_ARGB32_Premultiplied);
        }
        plain = Plain.emplace(bitmapId, std::move(image)).first;
    }
    if (plain->second.isNull()) return nullptr;
    if (cxform.IsIdentity()) return &plain->second;

    const TransformKey key{bitmapId, cxform.mulR, cxform.mulG, cxform.mulB, cxform.mulA,
                           cxform.addR, cxform.addG, cxform.addB, cxform.addA};
    auto transformed = Transformed.find(key);
    if (transformed == Transformed.end()) {
        if (Transformed.size() >= MaxTransformedImages) Transformed.clear();
        transformed = Transformed.emplace(key, TransformImage(plain->second, cxform)).first;
    }
    return &transformed->second;
}

QBrush MakeFillBrush(const FillStyle& fill, const ColorTransform& cxform, BitmapImages& bitmaps)
{
    switch (fill.kind) {
    case FillKind::Solid:
        return QBrush(ToQColor(fill.color, cxform));
    case FillKind::LinearGradient:
    case FillKind::RadialGradient:
    case FillKind::FocalGradient:
        return MakeGradientBrush(fill, cxform);
    case FillKind::Bitmap: {
        const QImage* image = bitmaps.Find(fill.bitmapId, cxform);
        if (!image) return QBrush(Qt::NoBrush);
        QBrush brush(*image);
        brush.setTransform(ToQTransform(fill.matrix));
        return brush;
    }
    }
    return QBrush(Qt::NoBrush);
}

}  // namespace show::swf

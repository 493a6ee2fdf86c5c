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

double ToLinear(double srgb)
{
    return srgb <= 0.04045 ? srgb / 12.92 : std::pow((srgb + 0.055) / 1.055, 2.4);
}

double ToSrgb(double linear)
{
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

// A gradient is a table of 256 colours, one per ratio; entry i starts i/255 of
// the way along the gradient (so the last entry starts at its end). That is
// where the reference pictures put the entries of linear and radial gradients.
constexpr int TableSize = 256;
using ColourTable = std::array<Rgba, TableSize>;

Rgba Mix(Rgba from, Rgba to, double t, InterpolationMode mode)
{
    auto straight = [t](uint8_t a, uint8_t b) { return a + (b - a) * t; };
    auto linearLight = [t](uint8_t a, uint8_t b) {
        const double la = ToLinear(a / 255.0), lb = ToLinear(b / 255.0);
        return ToSrgb(la + (lb - la) * t) * 255;
    };
    auto byte = [](double v) { return static_cast<uint8_t>(std::clamp(v + 0.5, 0.0, 255.0)); };
    if (mode == InterpolationMode::LinearRgb)
        return {byte(linearLight(from.r, to.r)), byte(linearLight(from.g, to.g)), byte(linearLight(from.b, to.b)),
                byte(straight(from.a, to.a))};
    return {byte(straight(from.r, to.r)), byte(straight(from.g, to.g)), byte(straight(from.b, to.b)),
            byte(straight(from.a, to.a))};
}

// The table the format's players draw from. A stop never lies before the one
// drawn before it (falling ratios make a hard step). Colours blend from each
// stop to the next one at a higher ratio; where several stops share a ratio,
// all but the last of them take one entry each from that ratio on, as thin
// bands, and the last one starts the next blend.
ColourTable MakeColourTable(const Gradient& gradient)
{
    const auto& stops = gradient.stops;
    std::vector<int> ratios(stops.size());
    for (size_t k = 0; k < stops.size(); ++k)
        ratios[k] = k == 0 ? stops[k].ratio : std::max<int>(stops[k].ratio, ratios[k - 1]);

    ColourTable table;
    for (int i = 0; i < TableSize; ++i) {
        if (i < ratios.front()) {
            table[static_cast<size_t>(i)] = stops.front().color;
            continue;
        }
        // The last stop at or before i, and the blend towards the next.
        size_t k = 0;
        while (k + 1 < stops.size() && ratios[k + 1] <= i) ++k;
        if (k + 1 == stops.size()) {
            table[static_cast<size_t>(i)] = stops.back().color;
            continue;
        }
        const double t = static_cast<double>(i - ratios[k]) / (ratios[k + 1] - ratios[k]);
        table[static_cast<size_t>(i)] = Mix(stops[k].color, stops[k + 1].color, t, gradient.interpolation);
    }
    for (size_t first = 0; first < stops.size();) {
        size_t last = first;
        while (last + 1 < stops.size() && ratios[last + 1] == ratios[first]) ++last;
        for (size_t j = first; j < last; ++j) {
            const size_t entry = static_cast<size_t>(ratios[first]) + (j - first);
            if (entry < table.size()) table[entry] = stops[j].color;
        }
        first = last + 1;
    }
    return table;
}

// The table as Qt stops: each entry flat over its span, the steps between
// entries made sharp by a second stop just before the next entry's start.
QGradientStops MakeStops(const Gradient& gradient, const ColorTransform& cxform)
{
    constexpr double Sharp = 1e-6;
    const ColourTable table = MakeColourTable(gradient);
    QGradientStops stops;
    stops.reserve(2 * TableSize);
    for (int i = 0; i < TableSize; ++i) {
        const QColor colour = ToQColor(table[static_cast<size_t>(i)], cxform);
        const bool sameAsBefore = i > 0 && table[static_cast<size_t>(i)] == table[static_cast<size_t>(i - 1)];
        if (!sameAsBefore) {
            const double start = i / double(TableSize - 1);
            if (i > 0) stops.push_back({start - Sharp, stops.back().second});
            stops.push_back({start, colour});
        }
    }
    if (stops.back().first < 1.0) stops.push_back({1.0, stops.back().second});
    return stops;
}

// A focal point nearer the edge than this is drawn at this distance from the
// centre (as a fraction of the radius): closer, the rings would crowd without end.
constexpr double MaxFocalPoint = 251.0 / 256;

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
    if (fill.gradient.stops.size() == 1) return QBrush(ToQColor(fill.gradient.stops.front().color, cxform));
    const QGradientStops stops = MakeStops(fill.gradient, cxform);

    QBrush brush;
    if (fill.kind == FillKind::LinearGradient) {
        QLinearGradient gradient(-GradientHalfSize, 0, GradientHalfSize, 0);
        gradient.setStops(stops);
        gradient.setSpread(ToQSpread(fill.gradient.spread));
        brush = QBrush(gradient);
    } else {
        const double focal =
            fill.kind == FillKind::FocalGradient ? std::clamp(fill.gradient.focalPoint, -MaxFocalPoint, MaxFocalPoint) : 0.0;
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

const QImage* BitmapImages::FindPixels(const std::shared_ptr<TBitmapPixels>& pixels, const ColorTransform& cxform)
{
    if (!pixels || pixels->Disposed()) return nullptr;
    const Image& source = pixels->image;
    if (source.width <= 0 || source.height <= 0 ||
        source.pixels.size() < static_cast<size_t>(source.width) * static_cast<size_t>(source.height))
        return nullptr;
    auto it = ScriptImages.find(pixels.get());
    if (it != ScriptImages.end() && it->second.owner.lock() != pixels) {
        ScriptImages.erase(it);
        it = ScriptImages.end();
    }
    if (it == ScriptImages.end()) {
        // The copies of bitmaps gone go before another is kept.
        std::erase_if(ScriptImages, [](const auto& entry) { return entry.second.owner.expired(); });
        if (ScriptImages.size() >= MaxScriptImages) ScriptImages.clear();
        it = ScriptImages.emplace(pixels.get(), TScriptImage{}).first;
        it->second.owner = pixels;
    }
    TScriptImage& entry = it->second;
    if (entry.wrapped != source.pixels.data() || entry.plain.width() != source.width ||
        entry.plain.height() != source.height) {
        entry.plain = QImage(reinterpret_cast<const uchar*>(source.pixels.data()), source.width, source.height,
                             static_cast<qsizetype>(source.width) * 4, QImage::Format_ARGB32_Premultiplied);
        entry.wrapped = source.pixels.data();
        entry.transformed = QImage();
    }
    if (cxform.IsIdentity()) return &entry.plain;
    if (entry.transformed.isNull() || entry.change != pixels->ChangeCount() || !(entry.transform == cxform)) {
        entry.transformed = TransformImage(entry.plain, cxform);
        // Pixels of no alpha stay clear whatever the transform adds.
        for (int y = 0; y < source.height; ++y) {
            const uint32_t* from = source.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(source.width);
            auto* to = reinterpret_cast<uint32_t*>(entry.transformed.scanLine(y));
            for (int x = 0; x < source.width; ++x)
                if ((from[x] >> 24) == 0) to[x] = 0;
        }
        entry.change = pixels->ChangeCount();
        entry.transform = cxform;
    }
    return &entry.transformed;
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
        const QImage* image = bitmaps.FindFill(fill, cxform);
        if (!image) return QBrush(Qt::NoBrush);
        QBrush brush(*image);
        brush.setTransform(ToQTransform(fill.matrix));
        return brush;
    }
    }
    return QBrush(Qt::NoBrush);
}

}  // namespace show::swf

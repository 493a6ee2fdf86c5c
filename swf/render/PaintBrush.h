// Brushes for the format's fill styles: solid colours, linear, radial and
// focal gradients (spread modes, linear-RGB interpolation) and bitmap fills,
// each seen through a colour transform. Bitmaps are wrapped as QImages once,
// and colour-transformed copies are made once per transform and kept.
#pragma once

#include "swf/BitmapPixels.h"
#include "swf/Movie.h"

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QTransform>
#include <cstdint>
#include <map>
#include <tuple>
#include <unordered_map>

namespace show::swf {

QColor ToQColor(Rgba color, const ColorTransform& cxform);

inline QTransform ToQTransform(const Matrix& m) { return QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty); }

// The movie's bitmaps as QImages sharing the movie's pixels, and their
// colour-transformed copies (bounded: all are dropped when too many gather).
class BitmapImages {
public:
    explicit BitmapImages(const Movie& movie) : MovieData(movie) {}

    // Null when the id names no bitmap (or an empty one).
    const QImage* Find(uint16_t bitmapId, const ColorTransform& cxform);
    // A script's bitmap as it is now (null when disposed); a transformed copy
    // (where pixels of no alpha stay clear) is made again after its pixels change.
    const QImage* FindPixels(const std::shared_ptr<TBitmapPixels>& pixels, const ColorTransform& cxform);
    // The image a bitmap fill paints: the script's bitmap, or the movie's.
    const QImage* FindFill(const FillStyle& fill, const ColorTransform& cxform)
    {
        return fill.scriptBitmap ? FindPixels(fill.scriptBitmap, cxform) : Find(fill.bitmapId, cxform);
    }

private:
    using TransformKey = std::tuple<uint16_t, double, double, double, double, double, double, double, double>;
    static constexpr size_t MaxTransformedImages = 64;

    const Movie& MovieData;
    std::unordered_map<uint16_t, QImage> Plain;
    std::map<TransformKey, QImage> Transformed;
    // Scripts' bitmaps: the image wrapping the pixels, and one transformed copy each.
    struct TScriptImage {
        std::weak_ptr<TBitmapPixels> owner;
        QImage plain;
        const void* wrapped = nullptr;
        uint64_t change = 0;
        ColorTransform transform;
        QImage transformed;
    };
    static constexpr size_t MaxScriptImages = 256;
    std::unordered_map<const TBitmapPixels*, TScriptImage> ScriptImages;
};

// Applies a colour transform to premultiplied ARGB pixels.
QImage TransformImage(const QImage& source, const ColorTransform& cxform);

// The brush of a fill style in the shape's own twips (gradients and bitmaps
// carry the fill matrix as the brush transform). A bitmap fill whose bitmap is
// missing paints nothing (Qt::NoBrush).
QBrush MakeFillBrush(const FillStyle& fill, const ColorTransform& cxform, BitmapImages& bitmaps);

}  // namespace show::swf

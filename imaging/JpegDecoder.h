// JPEG decoding through TurboJPEG: decoded at the smallest DCT scale (1/8 to
// 1) that still gives at least the size the caller will draw the picture at,
// so a large photo shown on a screen costs a fraction of a full decode; turned
// upright as its EXIF orientation says. Pictures TurboJPEG cannot convert (CMYK)
// are decoded by Qt's JPEG reader instead.
#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <functional>
#include <span>

namespace show {

// Given the upright size of the picture, the size it will be drawn at.
using TTargetSize = std::function<QSize(QSize upright)>;

// A null image when the data are not a readable JPEG.
QImage DecodeJpeg(std::span<const std::uint8_t> bytes, const TTargetSize& targetFor);

// The EXIF orientation (1..8) of JPEG data; 1 when it has none.
int JpegOrientation(std::span<const std::uint8_t> bytes);

// The image turned as EXIF orientation `orientation` asks.
QImage ApplyOrientation(const QImage& image, int orientation);

}  // namespace show

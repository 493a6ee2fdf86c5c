// The plain operations on a bitmap's pixels that move or recolour them:
// copying a rectangle from one bitmap to another (through a third one's
// alpha, blended or replacing), scrolling, a colour transform over a
// rectangle, and the bounds of the pixels of a colour. Pixels are
// premultiplied 0xAARRGGBB; an opaque bitmap's alpha stays 0xFF.
#pragma once

#include "swf/BitmapPixels.h"
#include "swf/Types.h"

#include <cstdint>

namespace show::swf {

struct TPixelPoint {
    int x = 0, y = 0;
};

// What copyPixels copies: `area` of the source to `to` on the destination;
// with `alpha`, each pixel's alpha is scaled by the pixel of `alpha` at the
// same place from `alphaAt`; `mergeAlpha` blends onto the destination
// instead of replacing it.
struct TPixelCopy {
    TPixelRect area;
    TPixelPoint to;
    const Image* alpha = nullptr;
    TPixelPoint alphaAt;
    bool mergeAlpha = false;
};
// The source may be the destination itself.
void CopyPixels(Image& destination, bool destinationTransparent, const Image& source, const TPixelCopy& copy);

// Moves every pixel by (dx, dy); what nothing moves onto keeps its pixels.
void ScrollPixels(Image& image, int dx, int dy);

// The colour transform over `area` (on the image): multipliers in 1/256 steps,
// offsets whole, each channel held to 0..255; pixels of no alpha stay as they are.
void TransformPixels(Image& image, bool transparent, const TPixelRect& area, const ColorTransform& transform);

// The smallest rectangle holding every pixel whose bits under `mask` are (or,
// `find` false, are not) `color` (a transparent bitmap: the bits under the
// mask of the colour as it would keep it; an opaque one: the colour's red,
// green and blue, alpha left out); empty when none.
TPixelRect ColorBounds(const Image& image, bool transparent, uint32_t mask, uint32_t color, bool find);

// The alpha of the pixel at (x, y); 0 off the image.
inline uint32_t AlphaAt(const Image& image, int x, int y)
{
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
    return image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] >> 24;
}

}  // namespace show::swf

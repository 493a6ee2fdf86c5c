// What the bitmap operations share: a stored pixel to and from the colour
// scripts see, and where a copy of a source rectangle lands in a destination.
#include "swf/BitmapOperations.h"

#include <algorithm>

namespace show::swf {

uint32_t ColourFromPixel(uint32_t stored)
{
    const uint32_t a = stored >> 24;
    if (a == 0) return 0;
    if (a == 255) return stored;
    // Rounded, a half going down.
    const auto channel = [&](int shift) { return std::min<uint32_t>(255, ((stored >> shift & 255) * 255 + (a - 1) / 2) / a); };
    return a << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
}

uint32_t PixelFromColour(uint32_t argb, bool transparent)
{
    const uint32_t a = transparent ? argb >> 24 : 255;
    if (a == 255) return 0xFF000000u | (argb & 0xFFFFFFu);
    const auto channel = [&](int shift) { return ((argb >> shift & 255) * a + 127) / 255; };
    return a << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
}

TCopyArea ClipCopyArea(TPixelArea sourceRect, int sourceWidth, int sourceHeight, int destX, int destY, int destWidth,
                       int destHeight)
{
    // Source pixel p lands at dest + (p - rect's top left); clip in both bitmaps.
    int64_t left = sourceRect.x, top = sourceRect.y;
    int64_t right = left + std::max(0, sourceRect.width), bottom = top + std::max(0, sourceRect.height);
    const int64_t shiftX = int64_t(destX) - left, shiftY = int64_t(destY) - top;
    left = std::max({left, int64_t(0), -shiftX});
    top = std::max({top, int64_t(0), -shiftY});
    right = std::min({right, int64_t(sourceWidth), int64_t(destWidth) - shiftX});
    bottom = std::min({bottom, int64_t(sourceHeight), int64_t(destHeight) - shiftY});
    TCopyArea area;
    if (right <= left || bottom <= top) return area;
    area.source = {int(left), int(top), int(right - left), int(bottom - top)};
    area.destX = int(left + shiftX), area.destY = int(top + shiftY);
    return area;
}

}  // namespace show::swf

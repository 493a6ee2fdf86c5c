// Where a bitmap operation's copy of a source rectangle lands in its
// destination, each pixel keeping its place when the rectangle is clipped.
#include "swf/BitmapOperations.h"

#include <algorithm>

namespace show::swf {

TCopyArea ClipCopyArea(TPixelRect sourceRect, int sourceWidth, int sourceHeight, int destX, int destY, int destWidth,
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

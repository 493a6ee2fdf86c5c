// A bitmap's pixels as scripts make them (BitmapData) and display objects
// draw them (attachBitmap, bitmap fills of the drawing API): the pixels,
// shared by their script object and whatever draws them, and the pixel
// memory all bitmaps of one movie may hold together; the colour conversions
// between the colours scripts give and take (0xAARRGGBB, straight alpha) and
// the premultiplied pixels kept; and the plain rectangle operations on them.
#pragma once

#include "swf/Movie.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace show::swf {

// The pixel memory all bitmaps of one movie may hold together; a bitmap that
// would go over it is not made, as one of a size the player refuses.
struct TPixelBudget {
    static constexpr size_t DefaultLimitBytes = size_t{256} << 20;
    size_t LimitBytes = DefaultLimitBytes;
    size_t UsedBytes = 0;

    bool Take(size_t bytes)
    {
        if (bytes > LimitBytes - UsedBytes) return false;
        UsedBytes += bytes;
        return true;
    }
    void Give(size_t bytes) { UsedBytes -= bytes < UsedBytes ? bytes : UsedBytes; }
};

// One bitmap's pixels, owned together by its script object and whatever
// draws it; its memory goes back to the budget when disposed or when the
// last owner lets go.
class TBitmapPixels {
public:
    // Made only through MakeBitmapPixels, which takes the memory from the budget first.
    TBitmapPixels(std::shared_ptr<TPixelBudget> budget, Image image, bool transparent);
    ~TBitmapPixels();
    TBitmapPixels(const TBitmapPixels&) = delete;
    TBitmapPixels& operator=(const TBitmapPixels&) = delete;

    Image image;
    bool transparent = true;

    bool Disposed() const { return Freed; }
    // Frees the pixels: the bitmap is 0 by 0 from now on.
    void Dispose();
    // Counts a change of the pixels, so that whoever keeps something made of
    // them (a renderer's copy) knows to make it again.
    void Changed() { ++Version; }
    uint64_t ChangeCount() const { return Version; }
    const std::shared_ptr<TPixelBudget>& Budget() const { return OwnBudget; }

private:
    std::shared_ptr<TPixelBudget> OwnBudget;
    bool Freed = false;
    uint64_t Version = 0;
};

// New pixels of width by height filled with `premultipliedFill`; null when
// the budget has not that much left.
std::shared_ptr<TBitmapPixels> MakeBitmapPixels(const std::shared_ptr<TPixelBudget>& budget, int width, int height,
                                                bool transparent, uint32_t premultipliedFill);

// A rectangle of whole pixels (a flash.geom.Rectangle a method is given).
struct TPixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};
// The part of `area` on the image (empty when none is).
TPixelRect ClipPixelRect(const TPixelRect& area, const Image& image);
// Sets every pixel of `area` (on the image) to `pixel`.
void FillPixels(Image& image, const TPixelRect& area, uint32_t pixel);

// A colour as scripts give it (0xAARRGGBB, straight alpha) as a pixel of a
// bitmap keeps it (premultiplied, rounded), and back again (rounded, a half
// going down): what a read after a write gives is what the player's gives.
// An opaque bitmap keeps every pixel at alpha 0xFF.
uint32_t PremultipliedPixel(uint32_t argb);
uint32_t StraightColor(uint32_t premultiplied);
inline uint32_t StoredPixel(uint32_t argb, bool transparent)
{
    return transparent ? PremultipliedPixel(argb) : (argb | 0xFF000000u);
}

// An attached bitmap (MovieClip.attachBitmap): the pixels it shows as they
// are at each frame, one pixel 20 twips of the object's space.
struct TAttachedBitmap {
    std::shared_ptr<TBitmapPixels> pixels;
    bool smoothing = false;
    bool pixelSnapping = false;
};

}  // namespace show::swf

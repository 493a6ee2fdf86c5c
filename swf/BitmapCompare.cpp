// BitmapData.compare's picture of the differences between two bitmaps of
// one size, from their unpremultiplied colours.
#include "swf/BitmapOperations.h"

namespace show::swf {

std::optional<Image> CompareBitmaps(TConstBitmapView first, TConstBitmapView second)
{
    const Image &a = first.image, &b = second.image;
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return std::nullopt;
    Image difference{a.width, a.height, std::vector<uint32_t>(a.pixels.size(), 0)};
    bool anyDiffers = false;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        const uint32_t p = StraightColor(a.pixels[i]), q = StraightColor(b.pixels[i]);
        if (p == q) continue;
        anyDiffers = true;
        const auto delta = [&](int shift) { return (int(p >> shift & 255) - int(q >> shift & 255)) & 255; };
        const uint32_t argb = (p & 0xFFFFFF) != (q & 0xFFFFFF)
                                  ? 0xFF000000u | uint32_t(delta(16)) << 16 | uint32_t(delta(8)) << 8 | uint32_t(delta(0))
                                  : uint32_t(delta(24)) << 24 | 0xFFFFFFu;
        difference.pixels[i] = StoredPixel(argb, true);
    }
    if (!anyDiffers) return std::nullopt;
    return difference;
}

}  // namespace show::swf

// A bitmap's pixels, the movie's budget for them, their colour conversions
// and the rectangle operations on them (see BitmapPixels.h).
#include "swf/BitmapPixels.h"

#include <algorithm>

namespace show::swf {

namespace {

// Widens to size_t before multiplying, so a large width times height can't overflow int. Take and
// Give must both be charged through this, or the budget's count drifts.
size_t BytesOf(int width, int height) { return static_cast<size_t>(width) * static_cast<size_t>(height) * 4; }

uint32_t Channel(uint32_t color, int shift) { return (color >> shift) & 0xFF; }

}  // namespace

TBitmapPixels::TBitmapPixels(std::shared_ptr<TPixelBudget> budget, Image pixels, bool isTransparent)
    : image(std::move(pixels)), transparent(isTransparent), OwnBudget(std::move(budget))
{
}

// Dispose may already have run on request; its Freed flag keeps the budget from being repaid
// twice.
TBitmapPixels::~TBitmapPixels() { Dispose(); }

void TBitmapPixels::Dispose()
{
    if (Freed) return;
    Freed = true;
    // Must come before the image is reset, since the amount given back is worked out from its
    // width and height.
    if (OwnBudget) OwnBudget->Give(BytesOf(image.width, image.height));
    image = Image{};
    Changed();
}

std::shared_ptr<TBitmapPixels> MakeBitmapPixels(const std::shared_ptr<TPixelBudget>& budget, int width, int height,
                                                bool transparent, uint32_t premultipliedFill)
{
    // Take stands last so that a refused size charges nothing to the budget.
    if (!budget || width <= 0 || height <= 0 || !budget->Take(BytesOf(width, height))) return nullptr;
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), premultipliedFill);
    return std::make_shared<TBitmapPixels>(budget, std::move(image), transparent);
}

TPixelRect ClipPixelRect(const TPixelRect& area, const Image& image)
{
    // Edges are 64-bit because x + width can pass the int range. For x = -5 and width 8 on a wide
    // enough image, left is 0, right 3 and the result 3 wide.
    const int64_t left = std::max<int64_t>(area.x, 0), top = std::max<int64_t>(area.y, 0);
    const int64_t right = std::min<int64_t>(int64_t{area.x} + area.width, image.width);
    const int64_t bottom = std::min<int64_t>(int64_t{area.y} + area.height, image.height);
    // An empty result is all zeros, so callers can test the width alone.
    if (right <= left || bottom <= top) return {};
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
}

// Does no clipping itself: an area reaching off the image would write outside the pixels, so pass
// one from ClipPixelRect.
void FillPixels(Image& image, const TPixelRect& area, uint32_t pixel)
{
    for (int y = area.y; y < area.y + area.height; ++y) {
        uint32_t* row = image.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width);
        std::fill(row + area.x, row + area.x + area.width, pixel);
    }
}

uint32_t PremultipliedPixel(uint32_t argb)
{
    const uint32_t alpha = Channel(argb, 24);
    if (alpha == 0xFF) return argb;
    if (alpha == 0) return 0;
    // Adding 127 rounds to nearest: channel 100 at alpha 128 gives 12927 / 255 = 50.
    const auto scale = [alpha](uint32_t channel) { return (channel * alpha + 127) / 255; };
    return (alpha << 24) | (scale(Channel(argb, 16)) << 16) | (scale(Channel(argb, 8)) << 8) | scale(Channel(argb, 0));
}

uint32_t StraightColor(uint32_t premultiplied)
{
    const uint32_t alpha = Channel(premultiplied, 24);
    if (alpha == 0xFF) return premultiplied;
    // Besides having no colour left to recover, alpha 0 would divide by zero below.
    if (alpha == 0) return 0;
    const auto unscale = [alpha](uint32_t channel) {
        // Channel 50 at alpha 128 gives 12813 / 128 = 100. The cap matters for a channel larger
        // than its alpha, whose quotient would spill into the next channel's bits.
        const uint32_t straight = (channel * 255 + (alpha - 1) / 2) / alpha;
        return straight > 255 ? 255u : straight;
    };
    return (alpha << 24) | (unscale(Channel(premultiplied, 16)) << 16) | (unscale(Channel(premultiplied, 8)) << 8) |
           unscale(Channel(premultiplied, 0));
}

}  // namespace show::swf

// Copying, scrolling, recolouring and colour bounds of bitmap pixels (see BitmapTransfers.h).
#include "swf/BitmapTransfers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace show::swf {

namespace {

uint32_t Channel(uint32_t color, int shift) { return (color >> shift) & 0xFF; }

// A premultiplied pixel with every channel scaled by alpha/255.
uint32_t ScaledPixel(uint32_t pixel, uint32_t alpha)
{
    // Alpha is scaled along with the colours, which keeps the pixel premultiplied: 0x80404040 at
    // alpha 128 becomes 0x40202020.
    if (alpha >= 255) return pixel;
    const auto scale = [alpha](uint32_t channel) { return (channel * alpha + 127) / 255; };
    return (scale(Channel(pixel, 24)) << 24) | (scale(Channel(pixel, 16)) << 16) | (scale(Channel(pixel, 8)) << 8) |
           scale(Channel(pixel, 0));
}

// `over` drawn on `under`, both premultiplied.
uint32_t Over(uint32_t over, uint32_t under)
{
    // The share of `under` that still shows. Half red 0x80800000 over opaque blue 0xFF0000FF
    // leaves 127 of 255, giving 0xFF80007F.
    const uint32_t rest = 255 - Channel(over, 24);
    if (rest == 0) return over;
    const auto blend = [&](int shift) {
        // The cap keeps a pixel whose colour exceeds its alpha from carrying into the neighbouring
        // channel.
        return std::min<uint32_t>(255, Channel(over, shift) + (Channel(under, shift) * rest + 127) / 255);
    };
    return (blend(24) << 24) | (blend(16) << 16) | (blend(8) << 8) | blend(0);
}

// Has no bounds check; callers pass coordinates already clipped to the image.
size_t IndexOf(const Image& image, int x, int y)
{
    return static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x);
}

}  // namespace

void CopyPixels(Image& destination, bool destinationTransparent, const Image& source, const TPixelCopy& copy)
{
    // The part of the source rectangle on the source, then the part of that on the destination.
    TPixelRect area = ClipPixelRect(copy.area, source);
    if (area.width <= 0) return;
    // Taken from the unclipped corners, so cutting the source's left or top moves the target by as
    // much. An area at x = -3, 10 wide, copied to x = 5 has a shift of 8: its clipped part starts
    // at 0 and lands at 8, 7 wide.
    const int shiftX = copy.to.x - copy.area.x, shiftY = copy.to.y - copy.area.y;
    const TPixelRect target =
        ClipPixelRect(TPixelRect{area.x + shiftX, area.y + shiftY, area.width, area.height}, destination);
    if (target.width <= 0) return;
    // Carries the destination's clipping back to the source, so both rectangles have one size and
    // the loops need no further checks. If the destination above is 12 wide, 4 columns are left in
    // each.
    area = TPixelRect{target.x - shiftX, target.y - shiftY, target.width, target.height};
    // Read the source rows first: the source may be the destination.
    std::vector<uint32_t> rows(static_cast<size_t>(area.width) * static_cast<size_t>(area.height));
    for (int row = 0; row < area.height; ++row)
        std::memcpy(rows.data() + static_cast<size_t>(row) * static_cast<size_t>(area.width),
                    source.pixels.data() + IndexOf(source, area.x, area.y + row),
                    static_cast<size_t>(area.width) * sizeof(uint32_t));
    for (int row = 0; row < area.height; ++row) {
        for (int column = 0; column < area.width; ++column) {
            uint32_t pixel = rows[static_cast<size_t>(row) * static_cast<size_t>(area.width) + static_cast<size_t>(column)];
            if (copy.alpha) {
                // The alpha image's point matches the corner of the rectangle as asked for, so
                // columns clipped off the source are skipped here too: with x = -3 the first one
                // read is alphaAt.x + 3.
                const int alphaX = copy.alphaAt.x + (area.x - copy.area.x) + column;
                const int alphaY = copy.alphaAt.y + (area.y - copy.area.y) + row;
                pixel = ScaledPixel(pixel, AlphaAt(*copy.alpha, alphaX, alphaY));
            }
            uint32_t& out = destination.pixels[IndexOf(destination, target.x + column, target.y + row)];
            // An opaque destination blends whatever mergeAlpha says and keeps alpha 255. A
            // transparent one blends only with mergeAlpha; otherwise the pixel replaces the old
            // one, alpha included.
            if (!destinationTransparent) out = Over(pixel, out) | 0xFF000000u;
            else out = copy.mergeAlpha ? Over(pixel, out) : pixel;
        }
    }
}

void ScrollPixels(Image& image, int dx, int dy)
{
    // Scrolling copies the whole image onto itself, which CopyPixels allows by buffering the rows.
    // Pixels the moved picture doesn't cover keep their values: with dx = 3, columns 0 to 2 stay
    // as they were. A scroll by the full width or more changes nothing.
    if (dx == 0 && dy == 0) return;
    TPixelCopy copy;
    copy.area = TPixelRect{0, 0, image.width, image.height};
    // Passing true even for an opaque bitmap avoids the branch that blends and forces alpha.
    copy.to = TPixelPoint{dx, dy};
    // Straight copies keep the pixels as they are, premultiplied or not.
    CopyPixels(image, true, image, copy);
}

void TransformPixels(Image& image, bool transparent, const TPixelRect& area, const ColorTransform& transform)
{
    const TPixelRect on = ClipPixelRect(area, image);
    // The player leaves the pixels alone when only the alpha multiplier grows.
    const bool onlyAlphaGrows = transform.mulR == 1 && transform.mulG == 1 && transform.mulB == 1 &&
                                transform.addR == 0 && transform.addG == 0 && transform.addB == 0 &&
                                transform.addA == 0 && transform.mulA >= 1;
    if (on.width <= 0 || onlyAlphaGrows) return;
    // Multipliers become whole 256ths, cut toward zero: 0.5 is 128 and 1.3 is 332. NaN and
    // infinity count as 0, since converting them to an integer is undefined.
    const auto fixed = [](double multiplier) {
        return std::isfinite(multiplier) ? static_cast<int64_t>(std::clamp(multiplier, -32768.0, 32767.0) * 256) : 0;
    };
    const auto whole = [](double offset) {
        return std::isfinite(offset) ? static_cast<int64_t>(std::clamp(offset, -65536.0, 65536.0)) : 0;
    };
    // Both arrays run alpha, red, green, blue, the order the shift in the channel loop steps
    // through: 24, 16, 8, 0.
    const int64_t mul[4] = {fixed(transform.mulA), fixed(transform.mulR), fixed(transform.mulG), fixed(transform.mulB)};
    const int64_t add[4] = {whole(transform.addA), whole(transform.addR), whole(transform.addG), whole(transform.addB)};
    for (int y = on.y; y < on.y + on.height; ++y) {
        for (int x = on.x; x < on.x + on.width; ++x) {
            uint32_t& pixel = image.pixels[IndexOf(image, x, y)];
            // Pixels with alpha 0 are left alone, so an alpha offset can't make them visible.
            if ((pixel >> 24) == 0) continue;
            const uint32_t straight = StraightColor(pixel);
            uint32_t out = 0;
            for (int channel = 0; channel < 4; ++channel) {
                const int shift = 24 - channel * 8;
                // Channel 200 with multiplier 0.5 and offset 10 gives (200 * 128 >> 8) + 10 = 110.
                // Negative results are possible until the clamp below.
                const int64_t value = ((static_cast<int64_t>(Channel(straight, shift)) * mul[channel]) >> 8) + add[channel];
                out |= static_cast<uint32_t>(std::clamp<int64_t>(value, 0, 255)) << shift;
            }
            // In an opaque bitmap the computed alpha is dropped and 255 kept.
            pixel = StoredPixel(out, transparent);
        }
    }
}

TPixelRect ColorBounds(const Image& image, bool transparent, uint32_t mask, uint32_t color, bool find)
{
    // A transparent bitmap compares with the colour as it would keep it,
    // under the mask too; an opaque one has no alpha to compare.
    const uint32_t compared = transparent ? mask : mask & 0x00FFFFFFu;
    // A transparent bitmap's 0x80FFFFFF is looked for as 0x80808080, so stored pixels can be
    // compared without converting each one.
    const uint32_t wanted = transparent ? PremultipliedPixel(color) & mask : color & 0x00FFFFFFu;
    // Starts inside out, so the first hit sets all four edges and a right edge still at -1 means
    // there was none.
    int left = image.width, top = image.height, right = -1, bottom = -1;
    for (int y = 0; y < image.height; ++y) {
        const uint32_t* row = image.pixels.data() + IndexOf(image, 0, y);
        for (int x = 0; x < image.width; ++x) {
            // With `find` the matching pixels count; without it, those that don't match.
            if (((row[x] & compared) == wanted) != find) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {};
    // Edges are inclusive, hence the + 1: hits from column 2 to column 5 give a width of 4.
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace show::swf

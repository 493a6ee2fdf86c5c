// The channel-wise operations of BitmapData: copyChannel (one channel into
// another), merge (a weighted blend per channel) and paletteMap (each
// channel looked up in its palette, the results added). All work on the
// unpremultiplied colours and store the result premultiplied.
#include "swf/BitmapOperations.h"

namespace show::swf {
namespace {

// The bit offset of a channel's byte in 0xAARRGGBB; -1 for anything but one channel.
int ChannelShift(uint32_t channel)
{
    switch (channel) {
    case RedChannel: return 16;
    case GreenChannel: return 8;
    case BlueChannel: return 0;
    case AlphaChannel: return 24;
    default: return -1;
    }
}

// Runs `combine(sourceArgb, destArgb) -> argb` over the clipped copy area,
// reading the source as it was where it is the destination itself.
template <typename Combine>
void CombineArea(TBitmapView dest, TConstBitmapView source, TPixelRect sourceRect, int destX, int destY,
                 Combine combine)
{
    const TCopyArea area = ClipCopyArea(sourceRect, source.image.width, source.image.height, destX, destY,
                                        dest.image.width, dest.image.height);
    if (area.source.width <= 0) return;
    const Image sourceCopy = &source.image == &dest.image ? source.image : Image{};
    const Image& from = &source.image == &dest.image ? sourceCopy : source.image;
    for (int y = 0; y < area.source.height; ++y) {
        const uint32_t* in = from.pixels.data() + size_t(area.source.y + y) * from.width + area.source.x;
        uint32_t* out = dest.image.pixels.data() + size_t(area.destY + y) * dest.image.width + area.destX;
        for (int x = 0; x < area.source.width; ++x)
            out[x] = StoredPixel(combine(StraightColor(in[x]), StraightColor(out[x])),
                                        dest.transparent);
    }
}

}  // namespace

void CopyChannel(TBitmapView dest, TConstBitmapView source, TPixelRect sourceRect, int destX, int destY,
                 uint32_t sourceChannel, uint32_t destChannel)
{
    const int from = ChannelShift(sourceChannel), to = ChannelShift(destChannel);
    if (from < 0 || to < 0) return;
    if (to == 24 && !dest.transparent) return;  // an opaque bitmap keeps no alpha
    CombineArea(dest, source, sourceRect, destX, destY, [&](uint32_t in, uint32_t out) {
        const uint32_t value = in >> from & 255;
        return (out & ~(uint32_t(255) << to)) | value << to;
    });
}

void MergeBitmaps(TBitmapView dest, TConstBitmapView source, TPixelRect sourceRect, int destX, int destY,
                  const std::array<int, 4>& multipliers)
{
    constexpr std::array<int, 4> Shifts = {16, 8, 0, 24};
    CombineArea(dest, source, sourceRect, destX, destY, [&](uint32_t in, uint32_t out) {
        uint32_t result = 0;
        for (size_t c = 0; c < 4; ++c) {
            const int64_t m = multipliers[c];
            const int64_t s = in >> Shifts[c] & 255, d = out >> Shifts[c] & 255;
            const int64_t v = (s * m + d * (256 - m)) / 256;
            result |= uint32_t(v & 255) << Shifts[c];
        }
        return result;
    });
}

void PaletteMap(TBitmapView dest, TConstBitmapView source, TPixelRect sourceRect, int destX, int destY,
                const std::array<TChannelPalette, 4>& palettes)
{
    constexpr std::array<int, 4> Shifts = {16, 8, 0, 24};
    CombineArea(dest, source, sourceRect, destX, destY, [&](uint32_t in, uint32_t) {
        uint32_t sum = 0;
        for (size_t c = 0; c < 4; ++c) {
            const uint32_t value = in >> Shifts[c] & 255;
            sum += palettes[c] ? (*palettes[c])[value] : value << Shifts[c];
        }
        return sum;
    });
}

}  // namespace show::swf

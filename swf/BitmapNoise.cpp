// Random pixels: BitmapData.noise (each chosen channel a random value in a
// range, from a seeded multiplicative congruential sequence) and
// pixelDissolve (the rectangle's first pixel, then a seeded walk over the
// others that visits each once, by a maximal-length linear feedback shift
// register over the smallest power of two covering them).
#include "swf/BitmapOperations.h"

#include <algorithm>
#include <bit>

namespace show::swf {
namespace {

constexpr uint32_t Modulus = 2147483647;  // 2^31 - 1
constexpr uint64_t Multiplier = 16807;

// Taps of a maximal-length shift register of each width (2 to 24 bits),
// shifting right with the parity of the tapped bits fed in at the top: from
// any state but 0 it steps through every one of 1 .. 2^width - 1 (two bits:
// 1, 2, 3, the order the player dissolves four pixels in).
constexpr uint32_t RegisterTaps[25] = {
    0,    0,    0x3,  0x3,  0x3,  0x5,  0x3,  0x3,  0x1D, 0x11, 0x9,  0x5,  0x53,
    0x1B, 0x2B, 0x3,  0x2D, 0x9,  0x81, 0x27, 0x9,  0x5,  0x3,  0x21, 0x1B,
};

uint32_t StepRegister(uint32_t state, int width)
{
    const uint32_t feedback = uint32_t(std::popcount(state & RegisterTaps[width]) & 1);
    return state >> 1 | feedback << (width - 1);
}

}  // namespace

TSeededRandom::TSeededRandom(int32_t seed)
{
    const int64_t folded = std::abs(int64_t(seed)) % Modulus;
    State = folded == 0 ? 1 : uint32_t(folded);
}

uint32_t TSeededRandom::Next()
{
    State = uint32_t(uint64_t(State) * Multiplier % Modulus);
    return State;
}

int TSeededRandom::NextIn(int low, int high)
{
    if (high <= low) return low;
    return low + int(Next() % uint32_t(high - low + 1));
}

void FillNoise(TBitmapView bitmap, int32_t seed, int low, int high, uint32_t channels, bool grayScale)
{
    low = std::clamp(low, 0, 255), high = std::clamp(high, 0, 255);
    TSeededRandom random(seed);
    const bool alpha = bitmap.transparent && (channels & AlphaChannel);
    for (uint32_t& pixel : bitmap.image.pixels) {
        uint32_t r = 0, g = 0, b = 0;
        if (grayScale) {
            r = g = b = uint32_t(random.NextIn(low, high));
        } else {
            if (channels & RedChannel) r = uint32_t(random.NextIn(low, high));
            if (channels & GreenChannel) g = uint32_t(random.NextIn(low, high));
            if (channels & BlueChannel) b = uint32_t(random.NextIn(low, high));
        }
        const uint32_t a = alpha ? uint32_t(random.NextIn(low, high)) : 255;
        pixel = StoredPixel(a << 24 | r << 16 | g << 8 | b, bitmap.transparent);
    }
}

int32_t PixelDissolve(TBitmapView dest, TConstBitmapView source, TPixelRect sourceRect, int destX, int destY,
                      int32_t seed, int32_t numPixels, uint32_t fillColor, bool sourceIsDest)
{
    const TCopyArea area = ClipCopyArea(sourceRect, source.image.width, source.image.height, destX, destY,
                                        dest.image.width, dest.image.height);
    if (area.source.width <= 0 || area.source.height <= 0) return seed;
    const uint32_t count = uint32_t(area.source.width) * uint32_t(area.source.height);
    const Image sourceCopy = &source.image == &dest.image ? source.image : Image{};
    const Image& from = &source.image == &dest.image ? sourceCopy : source.image;
    const uint32_t storedFill = StoredPixel(fillColor, dest.transparent);
    const auto dissolve = [&](uint32_t index) {
        const int x = int(index % uint32_t(area.source.width)), y = int(index / uint32_t(area.source.width));
        uint32_t& out = dest.image.pixels[size_t(area.destY + y) * dest.image.width + area.destX + x];
        if (sourceIsDest) {
            out = storedFill;
        } else {
            const uint32_t in = from.pixels[size_t(area.source.y + y) * from.width + area.source.x + x];
            out = dest.transparent == source.transparent ? in : StoredPixel(StraightColor(in), dest.transparent);
        }
    };
    // The rectangle's first pixel goes whatever the count (the walk, never
    // at state 0, cannot reach it); a count of 0 leaves the seed as it was.
    dissolve(0);
    if (numPixels == 0 || count == 1) return seed;
    const int width = std::clamp(int(std::bit_width(count - 1)), 2, 24);
    const uint32_t states = (uint32_t(1) << width) - 1;
    // The walk's state runs through 1 .. states (a seed in that range is the
    // state itself, so a returned seed continues the walk); pixel i is state i.
    uint32_t state = uint32_t(((int64_t(seed) - 1) % int64_t(states) + int64_t(states)) % int64_t(states)) + 1;
    // A negative count goes round all the pixels and on by as many again.
    const int64_t wanted = numPixels > 0 ? std::min<int64_t>(numPixels, count - 1)
                                         : int64_t(count - 1) + std::min<int64_t>(-int64_t(numPixels), count);
    int64_t done = 0;
    for (uint64_t steps = 0; done < wanted && steps <= 2 * uint64_t(states); ++steps, state = StepRegister(state, width)) {
        if (state >= count) continue;
        dissolve(state);
        ++done;
    }
    return int32_t(state);
}

}  // namespace show::swf

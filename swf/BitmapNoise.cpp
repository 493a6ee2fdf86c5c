// Random pixels: BitmapData.noise (each chosen channel a random value in a
// range, from a seeded multiplicative congruential sequence) and
// pixelDissolve (a seeded walk over the rectangle's pixels that visits each
// one once, by a maximal-length linear feedback shift register over the
// smallest power of two covering them).
#include "swf/BitmapOperations.h"

#include <algorithm>
#include <bit>

namespace show::swf {
namespace {

constexpr uint32_t Modulus = 2147483647;  // 2^31 - 1
constexpr uint64_t Multiplier = 16807;

// Taps of a maximal-length Galois shift register of each width (2 to 24 bits):
// from any state but 0 it steps through every one of 1 .. 2^width - 1.
constexpr uint32_t RegisterTaps[25] = {
    0,        0,        0x3,      0x6,      0xC,      0x14,     0x30,     0x60,     0xB8,
    0x110,    0x240,    0x500,    0x829,    0x100D,   0x2015,   0x6000,   0xD008,   0x12000,
    0x20400,  0x40023,  0x90000,  0x140000, 0x300000, 0x420000, 0xE10000,
};

uint32_t StepRegister(uint32_t state, uint32_t taps)
{
    const bool low = state & 1;
    state >>= 1;
    return low ? state ^ taps : state;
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
    const uint32_t count = uint32_t(area.source.width) * uint32_t(std::max(0, area.source.height));
    if (area.source.width <= 0 || count == 0) return seed;
    const int width = std::clamp(int(std::bit_width(count)), 2, 24);
    const uint32_t taps = RegisterTaps[width], states = (uint32_t(1) << width) - 1;
    // The walk's state runs through 1 .. states (a seed in that range is the
    // state itself, so a returned seed continues the walk); pixel i is state i + 1.
    uint32_t state = uint32_t(((int64_t(seed) - 1) % int64_t(states) + int64_t(states)) % int64_t(states)) + 1;
    const uint32_t wanted = uint32_t(std::clamp<int64_t>(numPixels, 0, count));
    const Image sourceCopy = &source.image == &dest.image ? source.image : Image{};
    const Image& from = &source.image == &dest.image ? sourceCopy : source.image;
    const uint32_t storedFill = StoredPixel(fillColor, dest.transparent);
    for (uint32_t done = 0, steps = 0; done < wanted && steps <= states; ++steps, state = StepRegister(state, taps)) {
        const uint32_t index = state - 1;
        if (index >= count) continue;
        const int x = int(index % uint32_t(area.source.width)), y = int(index / uint32_t(area.source.width));
        uint32_t& out = dest.image.pixels[size_t(area.destY + y) * dest.image.width + area.destX + x];
        if (sourceIsDest) {
            out = storedFill;
        } else {
            const uint32_t in = from.pixels[size_t(area.source.y + y) * from.width + area.source.x + x];
            out = dest.transparent == source.transparent ? in
                                                         : StoredPixel(StraightColor(in), dest.transparent);
        }
        ++done;
    }
    return int32_t(state);
}

}  // namespace show::swf

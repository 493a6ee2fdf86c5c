// The pixel operations scripts run on their bitmaps (flash.display.BitmapData):
// noise and perlin noise, pixel dissolves, thresholds, palette maps, channel
// copies and merges, flood fills, comparisons and displacement maps. Each is
// a pure function over the engine's Image (premultiplied 0xAARRGGBB, rows top
// to bottom) and the bitmap's transparent flag; colours going in and out are
// the unpremultiplied 0xAARRGGBB values scripts see, converted as
// swf/BitmapPixels.h does. Every loop is bounded by
// the pixels of the bitmaps it is given; rectangles are clipped to them.
#pragma once

#include "swf/BitmapPixels.h"
#include "swf/DisplayEffects.h"
#include "swf/Movie.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace show::swf {

// A bitmap's pixels and whether it keeps an alpha channel (an opaque one's are all alpha 255).
struct TBitmapView {
    Image& image;
    bool transparent = true;
};

struct TConstBitmapView {
    const Image& image;
    bool transparent = true;
};

// The channel bits scripts name (BitmapData.RED_CHANNEL ...).
enum TChannelBit : uint32_t { RedChannel = 1, GreenChannel = 2, BlueChannel = 4, AlphaChannel = 8 };

// Where a copy of `sourceRect` of a source (its own size given) lands at
// (destX, destY) in a destination: the part inside both, as the source's
// rectangle and the destination's top left.
struct TCopyArea {
    TPixelRect source;
    int destX = 0, destY = 0;
};
TCopyArea ClipCopyArea(TPixelRect sourceRect, int sourceWidth, int sourceHeight, int destX, int destY, int destWidth,
                       int destHeight);

// ---- Random pixels (BitmapNoise.cpp) ----------------------------------------

// The seeded random sequence noise draws from: a multiplicative congruential
// generator modulo 2^31 - 1 (multiplier 16807), the seed folded into 1..2^31-2.
class TSeededRandom {
public:
    explicit TSeededRandom(int32_t seed);
    // The next value, 1..2^31-2.
    uint32_t Next();
    // The next value scaled to low..high (inclusive).
    int NextIn(int low, int high);

private:
    uint32_t State;
};

// Fills the bitmap with random values from low to high in the chosen
// channels (the others 0, alpha 255 where not chosen); gray: one value for
// red, green and blue.
void FillNoise(TBitmapView bitmap, int32_t seed, int low, int high, uint32_t channels, bool grayScale);

// Replaces the rectangle's first pixel and `numPixels` more (by the
// dissolve's order from `seed`; a negative count: all) with the source's
// pixels (or with `fillColor` where the source is the destination itself);
// gives back the seed that continues the dissolve (`seed` itself for a count of 0).
int32_t PixelDissolve(TBitmapView dest, TConstBitmapView source, TPixelRect sourceRect, int destX, int destY,
                      int32_t seed, int32_t numPixels, uint32_t fillColor, bool sourceIsDest);

// ---- Perlin noise (PerlinNoise.cpp) -----------------------------------------

// The most octaves summed: each halves the one before's weight, so past a
// dozen none moves a channel by a step of 255.
inline constexpr int MaxPerlinOctaves = 12;

struct TPerlinOptions {
    double baseX = 0, baseY = 0;  // the size of a feature in pixels
    int octaves = 1;
    int32_t seed = 0;
    bool stitch = false;   // tile seamlessly across the bitmap's edges
    bool fractal = false;  // a fractal sum (else turbulence: absolute values)
    uint32_t channels = RedChannel | GreenChannel | BlueChannel;
    bool grayScale = false;
    std::vector<Point> offsets;  // per octave, in pixels
};
void FillPerlinNoise(TBitmapView bitmap, const TPerlinOptions& options);

// ---- Thresholds (BitmapThreshold.cpp) ---------------------------------------

enum class TThresholdTest : uint8_t { Less, LessOrEqual, Greater, GreaterOrEqual, Equal, NotEqual };
// The test a script names ("<", "<=", ">", ">=", "==", "!="); nothing for any other text.
std::optional<TThresholdTest> ThresholdTestNamed(std::string_view name);

// Each source pixel of the rectangle whose (colour & mask) passes the test
// against (threshold & mask) becomes `color` at its place in the destination;
// the others are copied there with copySource, else left. Gives the count of
// pixels that passed.
uint32_t ApplyThreshold(TBitmapView dest, TConstBitmapView source, TPixelRect sourceRect, int destX, int destY,
                        TThresholdTest test, uint32_t threshold, uint32_t color, uint32_t mask, bool copySource);

// ---- Channels (BitmapChannels.cpp) ------------------------------------------

// One channel of the source copied into one channel of the destination.
void CopyChannel(TBitmapView dest, TConstBitmapView source, TPixelRect sourceRect, int destX, int destY,
                 uint32_t sourceChannel, uint32_t destChannel);

// Each channel blended: (source * multiplier + dest * (256 - multiplier)) / 256.
void MergeBitmaps(TBitmapView dest, TConstBitmapView source, TPixelRect sourceRect, int destX, int destY,
                  const std::array<int, 4>& redGreenBlueAlphaMultipliers);

// A palette per channel (red, green, blue, alpha): each maps the channel's
// value to a whole colour; the four results are added. A missing palette
// keeps its channel's value in its place.
using TChannelPalette = std::optional<std::array<uint32_t, 256>>;
void PaletteMap(TBitmapView dest, TConstBitmapView source, TPixelRect sourceRect, int destX, int destY,
                const std::array<TChannelPalette, 4>& redGreenBlueAlpha);

// ---- Flood fill (BitmapFloodFill.cpp) ---------------------------------------

// The pixels of the colour at (x, y) joined to it across edges become
// `color`; false (nothing changed) off the bitmap or where it is that colour.
bool FloodFill(TBitmapView bitmap, int x, int y, uint32_t color);

// ---- Comparison (BitmapCompare.cpp) -----------------------------------------

// Two bitmaps of one size, pixel by pixel: where they are equal 0; where the
// colours differ 0xFF and the differences of red, green and blue; where only
// the alphas do 0xFFFFFF and the difference of alpha. Nothing where none differs.
std::optional<Image> CompareBitmaps(TConstBitmapView first, TConstBitmapView second);

// ---- Displacement (DisplacementMap.cpp) -------------------------------------

// Moves each pixel of the displacement's area of `pixels` (a picture `width`
// by `height`; the whole picture when the area is empty) by the map: the
// pixel at (x, y) takes the one at (x + (cx - 128) * scaleX / 256, y + (cy -
// 128) * scaleY / 256), cx and cy the map's chosen channels at (x, y) less
// the map's place, both from the area's top left; beyond the map nothing
// moves. Where a move leads off the area, the mode says what shows. Sizes
// are scaled by device pixels.
void ApplyDisplacementMap(uint32_t* pixels, int width, int height, const TDisplacementMap& displacement,
                          double devicePixelsPerStagePixel);

}  // namespace show::swf

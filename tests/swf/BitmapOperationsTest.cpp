// The bitmap pixel operations on tiny bitmaps, each expectation computed in
// the test from the operation's definition: thresholds by every test, channel
// copies, merges and palette maps, flood fills bounded by edges, comparisons,
// noise in its range, dissolves visiting each pixel once, perlin noise's
// ranges and repeatability, and displacement maps in every edge mode.
#include "swf/BitmapOperations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <set>

namespace show::swf {
namespace {

// No argument is masked, so a value above 255 would spill into the next channel; callers reduce
// theirs to a byte first.
uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }
// The shift binds tighter than the mask: 24 gives alpha, 16 red, 8 green and 0 blue.
uint32_t Channel(uint32_t argb, int shift) { return argb >> shift & 255; }

// The value goes in as it is, without StoredPixel, so a caller wanting a translucent fill must
// pass the premultiplied form. The cast to size_t comes before the product so that it is not
// computed in int.
Image Filled(int width, int height, uint32_t stored)
{
    return Image{width, height, std::vector<uint32_t>(size_t(width) * height, stored)};
}

// Colours are straight ARGB and pass through StoredPixel, which can round the channels of
// translucent ones. Tests therefore read their expectations back from the image, not from the list
// given. The list must hold width * height colours, since nothing here checks it.
Image FromColours(int width, int height, const std::vector<uint32_t>& argb, bool transparent)
{
    Image image{width, height, {}};
    for (uint32_t c : argb) image.pixels.push_back(StoredPixel(c, transparent));
    return image;
}

// One clipping request and its outcome. When expectedSource has no width, the other positions in
// the case are not compared.
struct TClipCase {
    TPixelRect rect;
    int destX, destY;
    TPixelRect expectedSource;
    int expectedDestX, expectedDestY;
};

TEST(BitmapPixels, CopyAreasKeepEachPixelsPlaceWhenClipped)
{
    // Source 10x10 into a destination 6x6.
    const TClipCase cases[] = {
        {{0, 0, 4, 4}, 1, 1, {0, 0, 4, 4}, 1, 1},
        {{-2, -3, 4, 5}, 0, 0, {0, 0, 2, 2}, 2, 3},   // off the source's top left: the destination moves too
        {{0, 0, 10, 10}, 4, 5, {0, 0, 2, 1}, 4, 5},   // past the destination's bottom right
        {{0, 0, 4, 4}, -3, -1, {3, 1, 1, 3}, 0, 0},   // off the destination's top left
        {{8, 8, 5, 5}, 0, 0, {8, 8, 2, 2}, 0, 0},
        {{0, 0, -4, 4}, 0, 0, {0, 0, 0, 0}, 0, 0},    // negative size: nothing
        {{INT_MAX - 1, 0, INT_MAX, 4}, 0, 0, {0, 0, 0, 0}, 0, 0},
    };
    // In the second case two columns and three rows lie off the source, so 4 x 5 shrinks to 2 x 2
    // and the destination moves from (0, 0) to (2, 3). In the third, 6 - 4 leaves two columns and
    // 6 - 5 one row. In the last, x + width does not fit in an int, and the result must still be
    // empty.
    for (const TClipCase& c : cases) {
        const TCopyArea area = ClipCopyArea(c.rect, 10, 10, c.destX, c.destY, 6, 6);
        EXPECT_EQ(area.source.width, c.expectedSource.width) << c.rect.x << "," << c.rect.y;
        EXPECT_EQ(area.source.height, c.expectedSource.height) << c.rect.x << "," << c.rect.y;
        // An empty area is recognised by its size, so where it claims to lie does not matter.
        if (c.expectedSource.width <= 0) continue;
        EXPECT_EQ(area.source.x, c.expectedSource.x);
        EXPECT_EQ(area.source.y, c.expectedSource.y);
        EXPECT_EQ(area.destX, c.expectedDestX);
        EXPECT_EQ(area.destY, c.expectedDestY);
    }
}

TEST(BitmapThreshold, EveryTestComparesMaskedColoursUnsigned)
{
    const std::vector<uint32_t> colours = {0xFF000000, 0xFF102030, 0xFFFF0000, 0x80FFFFFF, 0x00000000, 0xFFFFFFFF};
    const uint32_t masks[] = {0xFFFFFFFF, 0x00FF0000, 0xFF000000};
    // Thresholds with the top bit set tell unsigned from signed comparison: 0 is below 0x80000000
    // unsigned, but above it if both were read as int32_t.
    const uint32_t thresholds[] = {0xFF102030, 0x80000000, 0x00FF0000};
    const char* names[] = {"<", "<=", ">", ">=", "==", "!="};
    // The reference for the six operators, written apart from the code under test. A name matching
    // none of the first five is taken as "!=".
    const auto passes = [](std::string_view name, uint32_t v, uint32_t t) {
        return name == "<" ? v < t : name == "<=" ? v <= t : name == ">" ? v > t : name == ">=" ? v >= t
             : name == "==" ? v == t : v != t;
    };
    const Image source = FromColours(6, 1, colours, true);
    for (const char* name : names) {
        for (uint32_t mask : masks) {
            for (uint32_t threshold : thresholds) {
                for (bool copySource : {false, true}) {
                    // The destination is made anew for each combination because ApplyThreshold
                    // writes into it; leftovers of an earlier run would hide a missing write.
                    Image dest = Filled(6, 1, StoredPixel(0xFF0000FF, true));
                    const uint32_t color = 0x8000FF00;
                    const uint32_t count =
                        ApplyThreshold({dest, true}, {source, true}, {0, 0, 6, 1}, 0, 0, *ThresholdTestNamed(name),
                                       threshold, color, mask, copySource);
                    uint32_t expectedCount = 0;
                    for (size_t i = 0; i < colours.size(); ++i) {
                        // The operation sees the straight colour recovered from the stored pixel,
                        // which for translucent pixels may differ from the one listed, so the
                        // expectation starts there too.
                        const uint32_t seen = StraightColor(source.pixels[i]);
                        // The mask applies to both sides. With mask 0x00FF0000 and threshold
                        // 0xFF102030 the comparison is against 0x00100000, so a source pixel of
                        // 0xFF102030 passes "==".
                        const bool hit = passes(name, seen & mask, threshold & mask);
                        expectedCount += hit;
                        // A hit takes the new colour; a miss takes the source pixel if copySource
                        // is set, and otherwise keeps the blue that was there.
                        const uint32_t expected = hit          ? StoredPixel(color, true)
                                                  : copySource ? source.pixels[i]
                                                               : StoredPixel(0xFF0000FF, true);
                        EXPECT_EQ(dest.pixels[i], expected) << name << " mask " << mask << " pixel " << i;
                    }
                    // The count is of pixels that passed the test; those merely copied by
                    // copySource are left out.
                    EXPECT_EQ(count, expectedCount) << name;
                }
            }
        }
    }
    // An unknown or empty name gives no test, which is why the result has to be checked before it
    // is dereferenced wherever the name is not known to be good.
    EXPECT_FALSE(ThresholdTestNamed("=<"));
    EXPECT_FALSE(ThresholdTestNamed(""));
}

TEST(BitmapThreshold, OpaqueDestinationsKeepFullAlphaAndOneBitmapReadsItselfAsItWas)
{
    // Copying two pixels to x = 1 leaves room for one, so source pixel 0 lands on pixel 1. Pixel 1
    // held 0xFF202020, which fails the test, so the hit shows that the source position is tested
    // and not the destination. The colour given has no alpha, yet the opaque bitmap stores 0xFF.
    Image image = FromColours(2, 1, {0xFF101010, 0xFF202020}, false);
    const uint32_t count =
        ApplyThreshold({image, false}, {image, false}, {0, 0, 2, 1}, 1, 0, TThresholdTest::Equal, 0xFF101010,
                       0x00AABBCC, 0xFFFFFFFF, false);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(image.pixels[1], 0xFFAABBCCu);  // pixel 0 was tested (as it was), landing on pixel 1
    EXPECT_EQ(image.pixels[0], 0xFF101010u);
}

TEST(BitmapChannels, CopyChannelMovesOneChannelAndOpaqueBitmapsKeepAlpha)
{
    // The last two cases must change nothing: alpha cannot be written into an opaque bitmap, and a
    // source of 3 is no single channel.
    struct TCase { uint32_t from, to; bool destTransparent; };
    const TCase cases[] = {{RedChannel, BlueChannel, true}, {GreenChannel, RedChannel, true},
                           {AlphaChannel, GreenChannel, true}, {BlueChannel, AlphaChannel, true},
                           {RedChannel, AlphaChannel, false}, {3, BlueChannel, true}};
    // Whatever is not red, green or blue falls to alpha's shift, the invalid 3 included; the check
    // of `single` below keeps that result from being used.
    const auto shift = [](uint32_t c) { return c == RedChannel ? 16 : c == GreenChannel ? 8 : c == BlueChannel ? 0 : 24; };
    const uint32_t sourceColour = 0xC0306090, destColour = 0xFF112233;
    for (const TCase& c : cases) {
        const Image source = FromColours(1, 1, {sourceColour}, true);
        Image dest = FromColours(1, 1, {destColour}, c.destTransparent);
        CopyChannel({dest, c.destTransparent}, {source, true}, {0, 0, 1, 1}, 0, 0, c.from, c.to);
        uint32_t expected = destColour;
        const bool single = c.from == RedChannel || c.from == GreenChannel || c.from == BlueChannel || c.from == AlphaChannel;
        if (single && (c.destTransparent || c.to != AlphaChannel)) {
            const uint32_t value = Channel(StraightColor(source.pixels[0]), shift(c.from));
            // The target's byte is cleared before the value goes in. For alpha to green, 0xC0
            // replaces 0x22, so 0xFF112233 becomes 0xFF11C033.
            expected = (destColour & ~(255u << shift(c.to))) | value << shift(c.to);
        }
        // Copying blue into alpha makes the pixel translucent, and its other channels are then
        // rounded. Sending the expectation through the same storing and reading gives it the same
        // rounding.
        EXPECT_EQ(StraightColor(dest.pixels[0]), StraightColor(StoredPixel(expected, c.destTransparent)))
            << c.from << "->" << c.to;
    }
}

TEST(BitmapChannels, MergeWeighsEachChannelBy256ths)
{
    // The weights are for red, green, blue and alpha in that order. The scale ends at 256, not
    // 255, so 256 takes the source whole and 0 leaves the destination as it was.
    const std::array<int, 4> multipliers[] = {{0, 0, 0, 0}, {256, 256, 256, 256}, {128, 64, 192, 32}, {255, 1, 100, 0}};
    const uint32_t s = 0xFF80C020, d = 0xFF204060;
    for (const auto& m : multipliers) {
        const Image source = FromColours(1, 1, {s}, false);
        Image dest = FromColours(1, 1, {d}, false);
        MergeBitmaps({dest, false}, {source, false}, {0, 0, 1, 1}, 0, 0, m);
        const int shifts[] = {16, 8, 0};
        for (int c = 0; c < 3; ++c) {
            // The two weights add up to 256 and the division rounds down. Red by 128 gives (128 *
            // 128 + 32 * 128) / 256 = 80.
            const uint32_t expected = (Channel(s, shifts[c]) * uint32_t(m[c]) + Channel(d, shifts[c]) * uint32_t(256 - m[c])) / 256;
            EXPECT_EQ(Channel(dest.pixels[0], shifts[c]), expected) << c << " by " << m[c];
        }
        EXPECT_EQ(dest.pixels[0] >> 24, 255u);
    }
}

TEST(BitmapChannels, PaletteMapAddsEachChannelsEntry)
{
    std::array<uint32_t, 256> inverseRed{}, greenToBlue{};
    // An entry is a whole ARGB value, not a byte for its own channel: the red table also supplies
    // full alpha, and the green table puts green's value into the blue byte.
    for (uint32_t i = 0; i < 256; ++i) inverseRed[i] = 0xFF000000 | (255 - i) << 16, greenToBlue[i] = i;
    // A channel without a table contributes its own value at its own place, as blue and alpha do
    // here.
    const std::array<TChannelPalette, 4> palettes = {inverseRed, greenToBlue, std::nullopt, std::nullopt};
    const std::vector<uint32_t> colours = {0xFF000000, 0xFF102030, 0xFFFFFFFF, 0xFF7F0080};
    const Image source = FromColours(4, 1, colours, false);
    Image dest = Filled(4, 1, 0xFF000000);
    PaletteMap({dest, false}, {source, false}, {0, 0, 4, 1}, 0, 0, palettes);
    for (size_t i = 0; i < colours.size(); ++i) {
        const uint32_t c = colours[i];
        // Red's entry + green's entry + blue kept in place + alpha kept in place, added with wrap.
        const uint32_t sum = inverseRed[Channel(c, 16)] + greenToBlue[Channel(c, 8)] + (Channel(c, 0)) + (Channel(c, 24) << 24);
        // For 0xFF102030 the sum is 0xFFEF0000 + 0x20 + 0x30 + 0xFF000000, which wraps to
        // 0xFEEF0050. Storing it as opaque then sets alpha back to 0xFF, giving 0xFFEF0050.
        EXPECT_EQ(dest.pixels[i], StoredPixel(sum, false)) << i;
    }
}

TEST(BitmapFloodFill, FillsTheJoinedRegionOnly)
{
    // 0 = background, 1 = wall; a diagonal gap does not join.
    const int width = 5, height = 4;
    // The walls in column 2 and row 2 close off the 2 x 2 corner at the top left, so a fill from
    // (0, 0) must stop there although more white lies beyond.
    const char* rows[] = {"00100", "00100", "11100", "00010"};
    Image image = Filled(width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.pixels[size_t(y) * width + x] = rows[y][x] == '1' ? 0xFF000000 : 0xFFFFFFFF;
    // The fill colour has no alpha, but the bitmap is opaque, so red is stored as 0xFFFF0000.
    EXPECT_TRUE(FloodFill({image, false}, 0, 0, 0x00FF0000));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool joined = x < 2 && y < 2;
            const uint32_t expected = rows[y][x] == '1' ? 0xFF000000 : joined ? 0xFFFF0000 : 0xFFFFFFFF;
            EXPECT_EQ(image.pixels[size_t(y) * width + x], expected) << x << "," << y;
        }
    EXPECT_FALSE(FloodFill({image, false}, -1, 0, 0xFF00FF00));  // outside: nothing
    EXPECT_FALSE(FloodFill({image, false}, 0, 99, 0xFF00FF00));
    // This relies on the first fill having turned (1, 1) red. Refilling with the same colour
    // reports false, as there is nothing to change.
    EXPECT_FALSE(FloodFill({image, false}, 1, 1, 0xFFFF0000));   // already that colour
    EXPECT_EQ(image.pixels[0], 0xFFFF0000u);
}

TEST(BitmapCompare, DifferencesOfColoursOrOfAlphaAlone)
{
    struct TCase { uint32_t a, b; };
    // The difference is first minus second, so the order matters. 0xFFAACCEE against 0xFF8899AA
    // gives 0xFF223344. Alpha 0xCC against 0x22 gives 0xAA, and the other way round it wraps to
    // 0x56.
    const TCase cases[] = {{0xFF336699, 0xFF336699}, {0xFFAACCEE, 0xFF8899AA}, {0xFF000000, 0xFF010101},
                           {0xCCFFFFFF, 0x22FFFFFF}, {0x22FFFFFF, 0xCCFFFFFF}, {0xFF102030, 0x80102030}};
    std::vector<uint32_t> first, second;
    for (const TCase& c : cases) first.push_back(c.a), second.push_back(c.b);
    const Image a = FromColours(int(first.size()), 1, first, true);
    const Image b = FromColours(int(second.size()), 1, second, true);
    const auto difference = CompareBitmaps({a, true}, {b, true});
    ASSERT_TRUE(difference);
    for (size_t i = 0; i < first.size(); ++i) {
        const uint32_t p = StraightColor(a.pixels[i]), q = StraightColor(b.pixels[i]);
        // The subtraction wraps within a byte: 0 - 1 becomes 255, so 0xFF000000 against 0xFF010101
        // comes out white. The mask also keeps the values small enough for Argb.
        const auto d = [&](int shift) { return (Channel(p, shift) - Channel(q, shift)) & 255; };
        // Colour takes precedence: if the colours differ, a difference in alpha is not shown. The
        // alpha result is put on white, whose channels read back as 255 at any alpha above 0.
        const uint32_t expected = p == q                        ? 0
                                  : (p & 0xFFFFFF) != (q & 0xFFFFFF) ? Argb(255, d(16), d(8), d(0))
                                                                   : Argb(d(24), 255, 255, 255);
        EXPECT_EQ(StraightColor(difference->pixels[i]), expected) << i;
    }
    EXPECT_FALSE(CompareBitmaps({a, true}, {a, true}));
    // Seven is one more than the six cases above; adding a case there means widening this too, or
    // the sizes would match.
    const Image wider = Filled(7, 1, 0);
    EXPECT_FALSE(CompareBitmaps({a, true}, {wider, true}));
}

TEST(BitmapNoise, ValuesStayInRangeInTheChosenChannels)
{
    struct TCase { int low, high; uint32_t channels; bool gray, transparent; };
    const TCase cases[] = {{0, 255, 7, false, true}, {10, 20, RedChannel | AlphaChannel, false, true},
                           {100, 100, 15, false, true}, {0, 255, 15, true, false}, {200, 50, BlueChannel, false, true}};
    for (const TCase& c : cases) {
        Image image = Filled(8, 8, 0);
        FillNoise({image, c.transparent}, 42, c.low, c.high, c.channels, c.gray);
        // When high is below low, as in 200 and 50, the bounds accepted are 50 to 200. Equal
        // bounds leave a single value, so 100 and 100 must give exactly 100.
        const int low = std::min(c.low, c.high), high = c.high <= c.low ? c.low : c.high;
        for (uint32_t stored : image.pixels) {
            const uint32_t argb = StraightColor(stored);
            const int alpha = int(argb >> 24);
            if (c.transparent && (c.channels & AlphaChannel)) {
                EXPECT_GE(alpha, low);
                EXPECT_LE(alpha, high);
            } else {
                EXPECT_EQ(alpha, 255);
            }
            // The cases with noisy alpha of 10 to 20 and of 100 thus check alpha alone.
            if (alpha < 255) continue;  // premultiplied colours lose precision
            const int shifts[] = {16, 8, 0};
            const uint32_t bits[] = {RedChannel, GreenChannel, BlueChannel};
            for (int i = 0; i < 3; ++i) {
                const int v = int(Channel(argb, shifts[i]));
                // Gray noise goes to red, green and blue whatever channels are chosen; otherwise
                // an unchosen colour channel must be 0.
                if (c.gray || (c.channels & bits[i])) {
                    EXPECT_GE(v, low);
                    EXPECT_LE(v, high);
                } else {
                    EXPECT_EQ(v, 0);
                }
            }
            if (c.gray) {
                EXPECT_EQ(Channel(argb, 16), Channel(argb, 8));
                EXPECT_EQ(Channel(argb, 8), Channel(argb, 0));
            }
        }
    }
}

TEST(BitmapNoise, TheSeedDecidesTheSequence)
{
    Image a = Filled(4, 4, 0), b = Filled(4, 4, 0), c = Filled(4, 4, 0);
    FillNoise({a, false}, 7, 0, 255, 7, false);
    FillNoise({b, false}, 7, 0, 255, 7, false);
    FillNoise({c, false}, 8, 0, 255, 7, false);
    EXPECT_EQ(a.pixels, b.pixels);
    EXPECT_NE(a.pixels, c.pixels);
    // The generator: x' = 16807 x mod (2^31 - 1), the seed folded into 1 .. 2^31 - 2.
    TSeededRandom random(1);
    EXPECT_EQ(random.Next(), 16807u);
    // 16807 * 16807 is 282475249, still below the modulus. The factor is unsigned long long so
    // that the product is formed in 64 bits.
    EXPECT_EQ(random.Next(), uint32_t(16807ull * 16807 % 2147483647));
    // A seed of 0 acts as 1, since a multiplicative generator would stay at 0 for good, and a
    // negative seed acts as its absolute value.
    TSeededRandom zero(0), negative(-5), five(5);
    EXPECT_EQ(zero.Next(), 16807u);
    EXPECT_EQ(negative.Next(), five.Next());
}

TEST(BitmapNoise, DissolvesVisitEachPixelOnceAcrossCalls)
{
    // The first pixel and n more, then the rest from the seed given back:
    // every pixel is the source's, none missed (each register width covers
    // its states once: sizes up to 2^16 pixels).
    for (const auto& [width, height] :
         std::vector<std::pair<int, int>>{{2, 1}, {2, 2}, {3, 5}, {16, 16}, {7, 1}, {33, 31}, {256, 256}}) {
        const int count = width * height;
        Image dest = Filled(width, height, 0xFF000000);
        Image source{width, height, {}};
        // Source pixels are numbered from 1, so they differ from one another and none equals the
        // black background. A copied pixel can be told from an untouched one, and a pixel copied
        // to the wrong place shows up.
        for (int i = 0; i < count; ++i) source.pixels.push_back(0xFF000000u | uint32_t(i + 1));
        // For 3 x 5 there are 15 pixels: the first call takes pixel 0 and seven more, the second
        // the remaining seven. For 2 x 1 the first count is 0, so pixel 0 alone changes.
        const int first = (count - 1) / 2;
        int32_t seed = PixelDissolve({dest, false}, {source, false}, {0, 0, width, height}, 0, 0, 12345, first, 0, false);
        const int changedAfterFirst = int(std::count_if(dest.pixels.begin(), dest.pixels.end(),
                                                        [](uint32_t p) { return p != 0xFF000000; }));
        EXPECT_EQ(changedAfterFirst, first + 1) << width << "x" << height;
        EXPECT_EQ(dest.pixels[0], source.pixels[0]);
        // The seed returned by the first call must be passed on; starting again from 12345 would
        // walk over the same pixels. Pixel 0 is outside the count, hence the 1 subtracted.
        PixelDissolve({dest, false}, {source, false}, {0, 0, width, height}, 0, 0, seed, count - 1 - first, 0, false);
        EXPECT_EQ(dest.pixels, source.pixels) << width << "x" << height;
    }
}

TEST(BitmapNoise, DissolvingFourPixelsWalksTheTwoBitRegister)
{
    // Four pixels: the first, then states 1, 2, 3 of the two-bit register
    // (1 -> 2 -> 3 -> 1) as pixels 1, 2, 3. From seed 1: two more pixels are
    // 1 and 2 and the walk goes on at 3; three or more go round to 1; a count
    // of 0 takes only the first pixel and gives the seed back; a negative
    // count goes round and on by as many again.
    struct TCase { int32_t seed, count, next; std::array<bool, 4> changed; };
    // Seed 3 with count 2 takes pixels 3 and 1 and stops before 2, leaving pixel 2 unchanged. Seed
    // 100 with count 0 comes back as 100, not folded into the register's range.
    const TCase cases[] = {
        {1, 0, 1, {true, false, false, false}},   {1, 2, 3, {true, true, true, false}},
        {1, 3, 1, {true, true, true, true}},      {1, 40, 1, {true, true, true, true}},
        {1, -1, 2, {true, true, true, true}},     {1, -2, 3, {true, true, true, true}},
        {100, 0, 100, {true, false, false, false}}, {2, 1, 3, {true, false, true, false}},
        {3, 2, 2, {true, true, false, true}},
    };
    for (const TCase& c : cases) {
        Image dest = Filled(2, 2, 0xFF000000);
        const Image source = Filled(2, 2, 0xFFFFFFFF);
        EXPECT_EQ(PixelDissolve({dest, false}, {source, false}, {0, 0, 2, 2}, 0, 0, c.seed, c.count, 0, false), c.next)
            << c.seed << " " << c.count;
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(dest.pixels[i] == 0xFFFFFFFF, c.changed[i]) << c.seed << " " << c.count << " " << i;
    }
}

TEST(BitmapNoise, DissolvingABitmapIntoItselfUsesTheFillColour)
{
    Image self = Filled(3, 3, 0xFF000000);
    // A count of 100 is well past the nine pixels, so the walk covers them all. With source and
    // destination the same bitmap, copying would show no change, so the fill colour is written
    // instead.
    PixelDissolve({self, true}, {self, true}, {0, 0, 3, 3}, 0, 0, 1, 100, 0x80FF0000, true);
    for (uint32_t p : self.pixels) EXPECT_EQ(p, StoredPixel(0x80FF0000, true));
    // Off the bitmap: nothing changes, the seed comes back.
    EXPECT_EQ(PixelDissolve({self, true}, {self, true}, {5, 5, 3, 3}, 0, 0, 99, 9, 0, true), 99);
}

TEST(PerlinNoise, RepeatableInRangeAndBounded)
{
    TPerlinOptions options;
    options.baseX = 4, options.baseY = 3, options.octaves = 3, options.seed = 100;
    options.fractal = true, options.channels = 15;
    Image a = Filled(6, 5, 0), b = Filled(6, 5, 0);
    FillPerlinNoise({a, false}, options);
    FillPerlinNoise({b, false}, options);
    EXPECT_EQ(a.pixels, b.pixels);
    for (uint32_t p : a.pixels) EXPECT_EQ(p >> 24, 255u);  // opaque: no alpha noise
    // More than three different reds rule out a flat or nearly flat picture, which would pass the
    // checks on repeatability and alpha.
    std::set<uint32_t> reds;
    for (uint32_t p : a.pixels) reds.insert(Channel(p, 16));
    EXPECT_GT(reds.size(), 3u);
    options.seed = 101;
    FillPerlinNoise({b, false}, options);
    // Image a still holds the picture of seed 100, while b was just redrawn with 101.
    EXPECT_NE(a.pixels, b.pixels);

    // The same options object is changed step by step to the end of the test, so each later call
    // inherits what was set before it.
    options.grayScale = true, options.fractal = false;
    FillPerlinNoise({a, true}, options);
    for (uint32_t p : a.pixels) {
        const uint32_t argb = StraightColor(p);
        if (argb >> 24 != 255) continue;
        EXPECT_EQ(Channel(argb, 16), Channel(argb, 8));
        EXPECT_EQ(Channel(argb, 8), Channel(argb, 0));
    }
    // Hostile numbers: octaves beyond the cap, sizes of NaN and 0, offsets of infinity.
    options.octaves = INT_MAX, options.baseX = std::numeric_limits<double>::quiet_NaN(), options.baseY = 0;
    options.offsets = {Point{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}};
    Image big = Filled(64, 64, 0);
    // The calls with extreme numbers have no expectation on the pixels: what is tested is that
    // they come to an end without failing.
    FillPerlinNoise({big, true}, options);
    // Features far below a pixel (frequencies past any lattice size), stitched or not.
    for (bool stitch : {false, true}) {
        // 64 pixels over a base of 1e-300 make about 6.4e301 lattice cells, more than any integer
        // type holds.
        options.octaves = 12, options.baseX = 1e-300, options.baseY = 1e-12, options.stitch = stitch;
        options.offsets = {Point{1e300, -1e300}};
        FillPerlinNoise({big, true}, options);
    }
    // No octaves: nothing summed, turbulence black and a fractal sum the middle of the range.
    options.octaves = 0;
    FillPerlinNoise({big, false}, options);
    for (uint32_t p : big.pixels) EXPECT_EQ(p, 0xFF000000u);
    options.fractal = true, options.grayScale = false, options.channels = RedChannel | BlueChannel;
    FillPerlinNoise({big, false}, options);
    // The middle of the range is 127, or 0x7F, in red and blue; green is not chosen and stays 0,
    // and the opaque bitmap has full alpha.
    for (uint32_t p : big.pixels) EXPECT_EQ(p, 0xFF7F007Fu);
}

TEST(PerlinNoise, StitchedNoiseTilesAcrossTheEdges)
{
    // Stitched, the lattice wraps at the bitmap's width: the picture seen a
    // whole width further along (the octave's offset) is the same picture.
    TPerlinOptions options;
    options.baseX = 8, options.baseY = 4, options.octaves = 2, options.seed = 3, options.fractal = true;
    const auto render = [&](bool stitch, double offsetX) {
        options.stitch = stitch;
        // Both octaves need the same offset: if one stayed behind, the shifted picture would
        // differ even with stitching.
        options.offsets = {Point{offsetX, 0}, Point{offsetX, 0}};
        Image image = Filled(16, 8, 0);
        FillPerlinNoise({image, false}, options);
        return image.pixels;
    };
    EXPECT_EQ(render(true, 0), render(true, 16));
    // Without stitching the lattice runs on past the width, so an offset of 16 reaches other
    // cells. This shows that the equality above comes from the wrapping.
    EXPECT_NE(render(false, 0), render(false, 16));
}

// Expected values are the low bytes of the opaque picture pixels; 0 stands for the displacement's
// own colour.
struct TDisplacementCase {
    DisplacementMode mode;
    std::array<uint32_t, 4> expected;
};

TEST(DisplacementMap, EachPixelTakesTheOneTheMapPointsTo)
{
    // A 4x1 picture; the map's red is 192 everywhere, so with scale 4 each
    // pixel takes the one (192 - 128) * 4 / 256 = 1 to its right.
    const std::array<uint32_t, 4> picture = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004};
    auto map = std::make_shared<Image>(Filled(4, 1, 0xFFC00000));
    // The modes differ at pixel 3, whose move points to x = 4. Wrap takes pixel 0, Clamp the edge
    // pixel, Ignore the pixel itself and Color the fixed colour. Clamp and Ignore agree here
    // because the pixel that moves off is itself the edge.
    const TDisplacementCase cases[] = {
        {DisplacementMode::Wrap, {2, 3, 4, 1}},
        {DisplacementMode::Clamp, {2, 3, 4, 4}},
        {DisplacementMode::Ignore, {2, 3, 4, 4}},
        {DisplacementMode::Color, {2, 3, 4, 0}},
    };
    for (const TDisplacementCase& c : cases) {
        // The displacement works in place, so each mode starts from a fresh copy of the picture.
        std::vector<uint32_t> pixels(picture.begin(), picture.end());
        TDisplacementMap displacement;
        displacement.map = map;
        displacement.componentX = RedChannel, displacement.componentY = BlueChannel;  // blue 0: y moves -scaleY/2
        displacement.scaleX = 4, displacement.scaleY = 0;
        displacement.mode = c.mode;
        displacement.color = Rgba{0xAA, 0, 0, 0xFF};
        ApplyDisplacementMap(pixels.data(), 4, 1, displacement, 1);
        for (size_t i = 0; i < 4; ++i) {
            const uint32_t expected = c.expected[i] == 0 ? 0xFFAA0000 : 0xFF000000 | c.expected[i];
            EXPECT_EQ(pixels[i], expected) << int(c.mode) << " pixel " << i;
        }
    }
}

TEST(DisplacementMap, NothingMovesBeyondTheMapOrWithoutOne)
{
    const std::vector<uint32_t> picture = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004};
    TDisplacementMap displacement;
    displacement.map = std::make_shared<Image>(Filled(1, 1, 0xFF000000));  // red 0: a move of -scaleX / 2
    // mapX puts the one-pixel map over pixel 2; the pixels beside it have no map value and must
    // stay.
    displacement.componentX = RedChannel, displacement.scaleX = 2, displacement.mapX = 2;
    std::vector<uint32_t> pixels = picture;
    ApplyDisplacementMap(pixels.data(), 4, 1, displacement, 1);
    // Only pixel 2 lies on the map: it takes pixel 2 + (0 - 128) * 2 / 256 = 1.
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0xFF000001, 0xFF000002, 0xFF000002, 0xFF000004}));
    // With no map set, the call must leave the picture as it is.
    displacement.map.reset();
    pixels = picture;
    ApplyDisplacementMap(pixels.data(), 4, 1, displacement, 1);
    EXPECT_EQ(pixels, picture);
}

TEST(DisplacementMap, TheObjectsAreaBoundsTheMapAndTheMoves)
{
    // A 6x1 picture whose object covers pixels 1..4: the map counts from
    // pixel 1, moves of one to the right wrap at pixel 4 back to pixel 1, and
    // the margin outside stays as it was.
    const std::vector<uint32_t> picture = {0xFF0000AA, 0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF0000BB};
    TDisplacementMap displacement;
    displacement.map = std::make_shared<Image>(Filled(3, 1, 0xFFC00000));  // covers area pixels 0..2
    displacement.componentX = RedChannel, displacement.scaleX = 4;
    // Map positions and edge handling are measured from this area, not from the picture, so area
    // pixel 0 is picture pixel 1.
    displacement.areaX = 1, displacement.areaY = 0, displacement.areaWidth = 4, displacement.areaHeight = 1;
    for (const auto& [mode, expected] : std::vector<std::pair<DisplacementMode, std::vector<uint32_t>>>{
             {DisplacementMode::Wrap, {0xAA, 2, 3, 4, 4, 0xBB}},  // area pixel 3 lies past the map: unmoved
         }) {
        displacement.mode = mode;
        std::vector<uint32_t> pixels = picture;
        ApplyDisplacementMap(pixels.data(), 6, 1, displacement, 1);
        for (size_t i = 0; i < pixels.size(); ++i) EXPECT_EQ(pixels[i], 0xFF000000 | expected[i]) << i;
    }
    // The map one pixel wider, so the last area pixel moves too: off the area, it wraps to the first.
    displacement.map = std::make_shared<Image>(Filled(4, 1, 0xFFC00000));
    displacement.mode = DisplacementMode::Wrap;
    std::vector<uint32_t> pixels = picture;
    ApplyDisplacementMap(pixels.data(), 6, 1, displacement, 1);
    // Picture pixel 4 points to pixel 5, which exists but belongs to the margin. It wraps to pixel
    // 1 and takes 0xFF000001, not the margin's 0xFF0000BB.
    EXPECT_EQ(pixels, (std::vector<uint32_t>{0xFF0000AA, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000001, 0xFF0000BB}));
}

}  // namespace
}  // namespace show::swf
